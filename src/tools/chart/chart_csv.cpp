// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/chart/chart_csv.h"

#include <cmath>

#include "core/reports/report_arithmetic.h"
#include "tools/chart/chart_text.h"

namespace {

// Writes the counted points as CSV in one of three layouts: the price index, the categories with
// their shares, or a time axis of months or years. Amounts come in two variants, 0 nominal and 1
// linked; one is written, or both side by side. Names are quoted with inner quotes doubled, so
// that a comma or quote in a name does not break the row.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Amount(double value) { return PlainNumber(value, 2); }

// expense,income,balance of one variant (with a suffix on the names).
std::string AmountHeader(const std::string& suffix) {
  return "expense" + suffix + ",income" + suffix + ",balance" + suffix;
}
// Expenses are held as negative amounts, so the balance is a sum: expense -120 and income 200 give
// 120.00,200.00,80.00.
std::string AmountColumns(const ChartPoint& p, int v) {
  return Amount(std::fabs(p.expense[v])) + "," + Amount(p.income[v]) + "," +
         Amount(RealAdd(p.income[v], p.expense[v]));
}

// Shares of the totals in per cent, two decimals.
std::string Share(double part, double total) {
  // With no total the field stays empty instead of dividing by zero. Otherwise the signs cancel:
  // -30 of -120 gives 25.00.
  if (total == 0.0) return "";
  return PlainNumber(100.0 * part / total, 2);
}

}  // namespace

std::string ChartCsv(const ChartData& data) {
  const ChartKind kind = data.request.kind;
  const bool both = data.request.linking == ChartLinking::Both;
  const int main = MainVariant(data);
  std::string out;

  if (kind == ChartKind::Index) {
    out = "month,index_change,index_level\n";
    for (const ChartPoint& p : data.points)
      out += p.label + "," + PlainNumber(p.indexChange, 3) + "," + PlainNumber(p.indexLevel, 4) + "\n";
    return out;
  }

  if (kind == ChartKind::Categories) {
    // Summed over all points first, since each row's share needs the full total.
    double expenseTotal[2] = {0.0, 0.0};
    double incomeTotal[2] = {0.0, 0.0};
    for (const ChartPoint& p : data.points)
      for (int v = 0; v < 2; ++v) {
        expenseTotal[v] += p.expense[v];
        incomeTotal[v] += p.income[v];
      }
    out = "category,name," + AmountHeader("") + ",expense_share,income_share";
    if (both) out += "," + AmountHeader("_linked") + ",expense_share_linked,income_share_linked";
    out += "\n";
    for (const ChartPoint& p : data.points) {
      // One pass for the main variant, or passes 0 and 1 with --both, matching the header's order.
      const int first = both ? 0 : main;
      out += p.label + "," + Quoted(p.name);
      for (int v = first; v <= (both ? 1 : main); ++v)
        out += "," + AmountColumns(p, v) + "," + Share(p.expense[v], expenseTotal[v]) + "," +
               Share(p.income[v], incomeTotal[v]);
      out += "\n";
    }
    return out;
  }

  const bool years = kind == ChartKind::Years;
  out = std::string(years ? "year," : "month,") + AmountHeader("");
  if (both) out += "," + AmountHeader("_linked");
  const bool forecast = data.request.forecast;
  out += std::string(",index_change,so_far") + (forecast ? ",forecast\n" : "\n");
  for (const ChartPoint& p : data.points) {
    out += p.label + "," + AmountColumns(p, both ? 0 : main);
    if (both) out += "," + AmountColumns(p, 1);
    out += "," + PlainNumber(p.indexChange, 3) + "," + (p.partial ? "1" : "0");
    if (forecast) out += p.forecast ? ",1" : ",0";
    out += "\n";
  }
  return out;
}
