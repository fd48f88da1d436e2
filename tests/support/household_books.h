// SPDX-License-Identifier: GPL-3.0-or-later
// The books of a real household over twenty years, for the scale figures
// and the comparison with other book-keeping tools: salaries and bills on
// their days, everyday shopping spread over every day, 60 named categories
// (Hebrew, CP862, visual order), monthly index changes and amounts that
// rise with them, a balance entered after the first year. Built on the
// books generator's types and file writers; the month sums are stored by
// the data store itself, so they are right by construction.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/records.h"
#include "support/books_generator.h"

struct HouseholdSpec {
  uint32_t seed = 1;
  // Today's date: the base month (INDEX.DAT created) is 240 months before
  // today's month, so today's month is the last month of the tables.
  int todayYear = 2025;
  int todayMonth = 6;
  int todayDay = 15;
  int creationDay = 12;           // the day INDEX.DAT was created
  int transactions = kMaxTransactions;
  // The last past months left without stored sums, as after a pause of
  // that many months: the program's start-up catches them up.
  int unstoredMonths = 0;
};

inline constexpr int kHouseholdCategories = 60;
inline constexpr int kHouseholdMonths = 240;  // base month .. the month before today's

// The books, in date order, with index values, names and balance; no sums
// stored (books.sums empty, every month's totals zero).
GeneratedBooks GenerateHouseholdBooks(const HouseholdSpec& plan);

// Generates the books, writes them into the existing directory `dir` and
// stores the sums of every past month except the last plan.unstoredMonths
// through the data store (which is pointed at `dir`, with today's date
// from the plan). False with a reason when something cannot be written.
bool MakeHouseholdBooks(const HouseholdSpec& plan, const std::string& dir, std::string& error);

// A text in visual order turned into reading order and back (the same
// operation both ways): the characters reversed, except that runs of
// digits and Latin letters (with / . : , - inside them) keep their order.
std::string SwapTextOrder(std::string_view cp862Text);
