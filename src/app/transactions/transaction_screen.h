// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction screen: the list of transactions, the new-entry row and
// the changing of listed transactions.
#pragma once

#include <cstdint>

// Runs the screen until Esc. Keeps its position and a half-typed new
// transaction between visits.
void TransactionScreen();

// Start-up: the screen's state back to its first values (the newest page,
// the bar on the new-entry row) and the record being edited cleared and
// given today's date.
void ResetTransactionScreenState();
