// Placeholder until the index list lands; delete this file then.
#include "app/index/index_list.h"
void IndexListScreen() {}
void LastMonthIndexEntry() {}
