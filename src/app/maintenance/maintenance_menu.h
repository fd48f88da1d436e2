// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance menu: index linking, backup, refresh, restore, forms,
// system diskette and date setup.
#pragma once

#include <span>
#include <string>

// Runs the menu until Esc. F1 switches index linking on and off (the first
// item shows which), F2 backs the data up, F3 rebuilds the derived data,
// F4 makes a system diskette, F5 restores the backup, F6 writes the
// start-up batch file, F7 prints an empty transaction form; Alt+F1
// explains.
void MaintenanceMenu();

// The menu's item texts as the menu shows them now (the first one follows
// the index-linking switch), for the tests.
std::span<const std::string> MaintenanceMenuItems();
