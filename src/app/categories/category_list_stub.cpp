// Placeholder until the category list lands; delete this file then.
#include "app/categories/category_list.h"
uint8_t CurrentCategory = 0;
uint8_t CategoryList() { return 0; }
void RenameCategory(int) {}
void PrintCategoryList() {}
void AskCategoryNumber() {}
