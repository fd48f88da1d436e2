// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/field_cells.h"

#include "platform/console.h"
#include "platform/video.h"
#include "screen/cells.h"

// Gives input fields access to absolute screen cells: text is written in the current attribute and
// read back one character per requested cell.
void PutFieldText(int column, int row, std::string_view bytes) {
  PutScreenText(column, row, bytes, TextAttr());
}

std::string ReadFieldText(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int c = column + i;
    const bool onScreen = c >= 1 && c <= kScreenColumns && row >= 1 && row <= kScreenRows;
    text.push_back(onScreen ? static_cast<char>(CellChar(row, c)) : ' ');
  }
  return text;
}

void PlaceFieldCursor(int column, int row) {
  // In a window starting at column 5, screen column 7 becomes window column 3.
  GotoXY(column - WindowLeft() + 1, row - WindowTop() + 1);
}
