// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the household's balance (main menu F8).
#pragma once

void UpdateBalance();
