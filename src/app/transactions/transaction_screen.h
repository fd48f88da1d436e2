// The transaction screen: the list of transactions, the new-entry row and
// the editing of listed transactions.
#pragma once

// Runs the screen until Esc. Keeps its position and a half-typed new
// transaction between visits.
void TransactionScreen();

// Start-up: clears the record being edited and gives it today's date.
void ResetTransactionScreenState();
