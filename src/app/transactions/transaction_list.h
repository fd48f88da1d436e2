// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the transaction screen: 16 transactions of MOVE.DAT, the
// new-entry row, and the question of the month to list from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Draws the list from position `top`, moved back so that the page is full
// (top <= n - 16) and not before the first transaction, and sets ListTop.
// Reads only the records it shows; creates MOVE.DAT empty when it is
// missing. Replaces the list's window when it is already open.
void TransactionList(int32_t top);

// F3: asks for a month (month and two-digit year) and returns the position
// of its first transaction; ListTop when left with Esc. Today's month, a
// month to come, a month before the base month and a month that is no
// calendar month are asked again.
int32_t AskListStartMonth();

