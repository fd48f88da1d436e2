// SPDX-License-Identifier: GPL-3.0-or-later
// Single and double line frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Frame styles: 0 no frame, 1 single line, 2 double line.
using FrameStyle = uint8_t;
inline constexpr FrameStyle kNoFrame = 0;
inline constexpr FrameStyle kSingleFrame = 1;
inline constexpr FrameStyle kDoubleFrame = 2;

// Draws a frame whose corners stand at (left, top), (right, top),
// (left, bottom), (right, bottom) of the current text window, and clears its
// interior to blanks, all in the current colours. Style 1 or 2; any other
// style draws nothing but still moves the cursor to (left, top).
// A frame needs at least three rows; with fewer the bottom line lands two
// rows below the top line.
void DrawFrame(int left, int top, int right, int bottom, uint8_t style);

// The separator line that joins both sides of a frame of the given style
// below a title: a T-piece, `dashes` horizontal lines, a T-piece
// (double-sided pieces for style 2, single ones otherwise).
std::string FrameSeparator(uint8_t style, int dashes);
