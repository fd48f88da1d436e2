// SPDX-License-Identifier: GPL-3.0-or-later
// The cells the summaries are made of: amounts cut to 10 characters,
// utilisation in 8, the index in 7, and their blanks.
#include <gtest/gtest.h>

#include <string>

#include "app/summaries/summary_cells.h"

namespace {

TEST(SummCells, AmountCellIsTenCharactersCutFromTheLeft) {
  const struct {
    double amount;
    const char* cell;
  } cases[] = {
      {0.0, "      0.00"},        {-5.5, "     -5.50"},       {1234.5, "   1234.50"},
      {9999999.99, "9999999.99"}, {12345678.91, "12345678.9"}, {-12345678.91, "-12345678."},
      {1e9, "1000000000"},        {0.004, "      0.00"},      {-0.004, "      0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountCell(c.amount), c.cell) << c.amount;
}

TEST(SummCells, UtilisationIsEightCharactersOrBlank) {
  const struct {
    double expense, income;
    const char* cell;
  } cases[] = {
      {-500, 0, "        "},         // no income: blank, never a division by 0
      {0, 500, "    0.00"},         // no expense
      {-250.5, 1000, "   25.05"},
      {-1, 3, "   33.33"},
      {-99999.99, 100, "99999.99"},  // eight characters exactly
      {-100000, 100, "        "},    // a hundred thousand per cent: too long
      {250, 1000, "   25.00"},       // the absolute value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utilisation(c.expense, c.income), c.cell) << c.expense << " / " << c.income;
    const std::string table = TableUtilisationCell(c.expense, c.income);
    EXPECT_EQ(table, c.income == 0 ? std::string(10, ' ') : " %" + std::string(c.cell));
  }
}

TEST(SummCells, TableCells) {
  EXPECT_EQ(TableIndexCell(1.5), " %  1.500");
  EXPECT_EQ(TableIndexCell(-0.3), " % -0.300");
  EXPECT_EQ(TableIndexCell(12), " % 12.000");
  EXPECT_EQ(TableIndexCell(0), std::string(9, ' '));
  EXPECT_EQ(TableIndexCell(1000), " %" + std::string(7, ' '));  // too long for 7
  EXPECT_EQ(IndexText(999.999), "999.999");
  EXPECT_EQ(TableBalanceCell(0, 0), std::string(10, ' '));
  EXPECT_EQ(TableBalanceCell(-100, 0), "   -100.00");
  EXPECT_EQ(TableBalanceCell(-100, 100), "      0.00");
  EXPECT_EQ(TableAmountCell(0), std::string(10, ' '));
  EXPECT_EQ(TableAmountCell(-250.5), "    250.50");
}

TEST(SummCells, AveragesNeverDivideByZero) {
  EXPECT_EQ(AverageOver(100, 0), 0.0);
  EXPECT_EQ(AverageOver(100, -3), 0.0);
  EXPECT_EQ(AverageOver(100, 8), 12.5);
}

}  // namespace
