// The printed list of transactions.
#pragma once

#include <cstdint>

// 1 = the current category's transactions over a range of months,
// 2 = all transactions over a range of months, 3 = an empty form.
void PrintTransactions(uint8_t mode);
