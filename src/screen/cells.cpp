// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/cells.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/video.h"

namespace {

// The cells of the run of `length` cells that starts at `start` (1-based)
// and fall within 1..limit: the first one's index in the run and how many.
struct ClippedRun {
  std::size_t skip = 0;
  std::size_t count = 0;
};

ClippedRun Clip(long long start, std::size_t length, int limit) {
  const long long first = std::max<long long>(start, 1);
  const long long last = std::min<long long>(start + static_cast<long long>(length) - 1, limit);
  if (first > last) return {};
  return {static_cast<std::size_t>(first - start), static_cast<std::size_t>(last - first + 1)};
}

}  // namespace

void PutScreenText(int column, int row, std::string_view bytes, uint8_t attr) {
  if (row < 1 || row > kScreenRows) return;
  const ClippedRun run = Clip(column, bytes.size(), kScreenColumns);
  if (run.count == 0) return;
  uint8_t* cell = VideoMemory() + (row - 1) * 160 + (column + static_cast<int>(run.skip) - 1) * 2;
  for (const char byte : bytes.substr(run.skip, run.count)) {
    cell[0] = static_cast<uint8_t>(byte);
    cell[1] = attr;
    cell += 2;
  }
}

void PutWindowText(int x, int y, std::string_view bytes) {
  const int left = WindowLeft();
  const int top = WindowTop();
  const int width = WindowRight() - left + 1;
  const int height = WindowBottom() - top + 1;
  if (y < 1 || y > height) return;
  const ClippedRun run = Clip(x, bytes.size(), width);
  if (run.count == 0) return;
  PutScreenText(left + x + static_cast<int>(run.skip) - 1, top + y - 1, bytes.substr(run.skip, run.count), TextAttr());
}
