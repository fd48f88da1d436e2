// Placeholder until the category reports land; delete this file then.
#include "app/categories/category_report_menu.h"
uint8_t CategoryTableFirst = 1;
void CategoryReportMenu() {}
