// Setting the household's balance (main menu F8).
#pragma once

void UpdateBalance();
