/*
 * Multiplies in double and rounds only the finished product.
 */
#include "core/reports/transaction_figures.h"

#include "core/amounts/real48.h"

double RevaluedAmount(const MoveRecord& r, const LinkSetting& linking) {
  return RoundToReal48(ToDouble(r.amount) * LinkFactorValue(linking, r.year, r.month));
}
