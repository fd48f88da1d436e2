// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-export: the books to CSV or to a ledger/hledger journal.
#pragma once

// The whole tool: command line, books read, output written. Returns the
// exit status (0 done, 1 the books could not be read or the output not
// written, 2 a bad command line).
int RunExport(int argc, char** argv);
