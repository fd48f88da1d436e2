// Placeholder until the summaries land; delete this file then.
#include "app/summaries/summary_menu.h"
int16_t SummaryFrom = 0;
int16_t SummaryTo = 0;
void SummaryMenu(uint8_t) {}
