// Placeholder until the transaction screen lands; delete this file then.
#include "app/transactions/transaction_screen.h"
void TransactionScreen() {}
void ResetTransactionScreenState() {}
