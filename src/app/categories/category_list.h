// SPDX-License-Identifier: GPL-3.0-or-later
// The category list: viewing, renaming and printing the category names, and
// choosing a category.
#pragma once

#include <cstdint>

// The category the category reports work on: 1..100, 0 = none chosen.
extern uint8_t CurrentCategory;

// Returns the chosen category (1..100) or 0 when left with Esc.
uint8_t CategoryList();
void RenameCategory(int row);
void PrintCategoryList();
// Asks for a category (by number or from the list) into CurrentCategory.
void AskCategoryNumber();
