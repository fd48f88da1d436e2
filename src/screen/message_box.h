// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line message centred on the screen.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint8_t kWaitForKey = 0;
inline constexpr uint8_t kNoWindow = 255;

// Shows text (first 80 characters; callers keep it under 78) on screen row
// `row`, centred, preceded by one blank.
// wait 0: in a framed window until a key is available; the key is not read
//         and stays in the keyboard buffer for the caller.
// wait 1..254: in a framed window for that many seconds, ignoring keys.
// wait 255: written straight onto the screen in the current colours, no
//         frame, nothing saved, no pause; the text window stays set to the
//         message's two rows.
// beep 1 sounds the bell first. The window is removed again before return.
void MessageBox(uint8_t row, uint8_t frameStyle, uint8_t wait, uint8_t beep, std::string_view text);
