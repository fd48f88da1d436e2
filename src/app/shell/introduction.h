// SPDX-License-Identifier: GPL-3.0-or-later
// The introduction shown at start-up to a user with few transactions.
#pragma once

#include <cstdint>

// A user with this many transactions or fewer sees the introduction.
inline constexpr int32_t kIntroductionTransactions = 30;

// Shows the introduction over the screen until a key is pressed; the key is
// left in LastKey and the keyboard buffer is emptied.
void ShowIntroduction();
