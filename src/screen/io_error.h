// SPDX-License-Identifier: GPL-3.0-or-later
// Reporting the I/O result of a failed file or device operation.
#pragma once

#include "platform/io_error_texts.h"

// Shows a framed Hebrew message naming the error and its number, with the
// window's text area at (left, top), and waits until the user presses Esc
// (other keys are ignored); then restores the screen. beep 1 sounds the bell
// first. Code 0 does nothing at all. Every caller passes (code, 10, 10, 1).
void ReportIOError(int code, int left, int top, int beep);
