#include "screen/last_key.h"

uint8_t LastKey = 0;
