// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/last_key.h"

uint8_t LastKey = 0;
