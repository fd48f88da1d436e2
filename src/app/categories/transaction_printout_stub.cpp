// Placeholder until the transaction printout lands; delete this file then.
#include "app/categories/transaction_printout.h"
void PrintTransactions(uint8_t) {}
