// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik --keytest: shows the BIOS code of each key pressed, so a user can
// see what the terminal delivers for a key that does not work.
#pragma once

// Runs until Esc is pressed twice in a row; returns 0.
int RunKeyTest();
