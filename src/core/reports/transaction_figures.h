// The figure of one transaction in the lists (the transaction screen, one
// category's list, the transaction printout).
#pragma once

#include "core/store/index_linking.h"
#include "core/store/records.h"

// The transaction's amount revalued by the link factor of its own month,
// rounded to a Real48 (signed: an expense stays negative).
double RevaluedAmount(const MoveRecord& r, const LinkSetting& linking);
