// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time's pending I/O result, as the DOS run-time keeps it: each
// file or device call of the emulated PC leaves its failure here, and the
// call returns the code it left. Only the platform's own services read or
// set it; everything above takes the code a call returns.
#pragma once

// Pending I/O result, returned and cleared. A new failure replaces a
// pending one; a success leaves it.
int IOResult();
// Sets the pending result (0 leaves it as it is).
void SetIOResult(int code);
