// SPDX-License-Identifier: GPL-3.0-or-later
// The answers to the program's yes/no questions, which end in "(ל/כ)": yes is
// the key that carries כ on a Hebrew keyboard (F), no the key that carries ל
// (K), in either case. With the Hebrew layout switched on those keys type the
// letters themselves, so the letters count as the same answers.
#pragma once

#include <cstdint>

inline constexpr uint8_t kHebrewKaf = 0x8B;    // כ, typed by the F key
inline constexpr uint8_t kHebrewLamed = 0x8C;  // ל, typed by the K key

// An ordinary (not extended) key that answers yes.
constexpr bool IsYesKey(uint8_t key) { return key == 'F' || key == 'f' || key == kHebrewKaf; }
// An ordinary (not extended) key that answers no.
constexpr bool IsNoKey(uint8_t key) { return key == 'K' || key == 'k' || key == kHebrewLamed; }
