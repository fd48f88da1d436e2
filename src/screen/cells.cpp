#include "screen/cells.h"

#include "platform/console.h"
#include "platform/video.h"

void PutScreenText(int column, int row, std::string_view bytes, uint8_t attr) {
  if (row < 1 || row > kScreenRows) return;
  uint8_t* video = VideoMemory();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c < 1 || c > kScreenColumns) continue;
    const int offset = (row - 1) * 160 + (c - 1) * 2;
    video[offset] = static_cast<uint8_t>(bytes[i]);
    video[offset + 1] = attr;
  }
}

void PutWindowText(int x, int y, std::string_view bytes) {
  const int width = WindowRight() - WindowLeft() + 1;
  const int height = WindowBottom() - WindowTop() + 1;
  if (y < 1 || y > height) return;
  const uint8_t attr = TextAttr();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx < 1 || cx > width) continue;
    PutScreenText(WindowLeft() + cx - 1, WindowTop() + y - 1, bytes.substr(i, 1), attr);
  }
}
