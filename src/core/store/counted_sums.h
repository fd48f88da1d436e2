// SPDX-License-Identifier: GPL-3.0-or-later
// The month sums counted afresh from MOVE.DAT, in memory only, for a
// reader that may not trust the stored ones and may write nothing: the
// read-only tools, when the mark of books left whole (clean_mark.h) does
// not vouch for the books as they are (a file copied back, synced or
// changed by another program, the clock set back, no mark at all).
#pragma once

// Counts every past month (the base month to the month before today's,
// within the tables) from MOVE.DAT in rising order, each month from the
// last position of the month before it, exactly as the data refresh
// (refresh_data.h) counts and stores them, and puts the counts where the
// stored figures were read from, in memory only:
//   - the month table takes the counted totals and last positions, and the
//     calendar months counted from the base month; months from today's on
//     get zero totals and positions, as the refresh leaves them (today's
//     month is counted afresh by whoever shows it, from the position
//     counted here);
//   - the sums by category are held for the OBJECTSUM.DAT reader
//     (category_sums.h), which reads them instead of the file until the
//     month table is loaded again.
// Nothing is written and nothing reported. Returns the I/O result: 0 when
// MOVE.DAT was counted whole (or does not exist: every month then has zero
// sums). When MOVE.DAT cannot be read whole, the tables are left as they
// were and nothing is held. Needs a valid month table (MonthTableValid);
// without one it does nothing.
int CountMonthSumsInMemory();
