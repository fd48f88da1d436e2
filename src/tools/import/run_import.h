// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-import: bank and credit-card statements (CSV) and zorvik-export's
// own CSV into the books; the monthly price index (--index).
#pragma once

// The whole tool. Returns the exit status: 0 done (also when nothing was
// new), 1 refused or failed with nothing written, 2 a bad command line.
int RunImport(int argc, char** argv);
