// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/summary_printout.h"

#include <array>
#include <string>

#include "core/amounts/text_helpers.h"
#include "platform/video.h"
#include "screen/print_session.h"
#include "texts/app_texts.h"

namespace {

// "Summary of all money movements".
constexpr std::string_view kTitle = texts::summary_printout::kTitle;

constexpr std::array<int, 16> kPrintedRows = {8, 9, 10, 11, 12, 13, 14, 15,
                                              16, 17, 18, 19, 20, 21, 22, 24};

// The 80 characters of a screen row, read from the video memory (the one
// buffer serves the colour and the monochrome segment alike).
std::string ScreenRowCharacters(int row) {
  const uint8_t* video = VideoMemory();
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column)
    text[static_cast<size_t>(column - 1)] =
        static_cast<char>(video[(row - 1) * 160 + (column - 1) * 2]);
  return text;
}

}  // namespace

void PrintSummaryScreen() {
  const std::string titleLine = PadLeft(kTitle, 80);
  const std::array<std::string_view, 1> title = {titleLine};
  PrintJob job;
  if (!PrintBegin(job, std::span<const std::string_view>(title), 0)) return;
  for (int row : kPrintedRows)
    if (!PrintLine(job, ScreenRowCharacters(row))) break;
  PrintEnd(job);
}
