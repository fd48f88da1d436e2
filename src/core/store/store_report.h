// SPDX-License-Identifier: GPL-3.0-or-later
// What the data store has to tell the user, and who tells it. A store
// operation draws nothing and waits for no key: it returns its outcome and
// hands each message to the reporter the running program installed. The
// program shows it in a window (and waits as its windows do); a tool prints
// it.
#pragma once

#include <cstdint>
#include <string_view>

enum class StoreMessage : uint8_t {
  None,
  IOError,               // a step failed; code is its I/O result
  TransactionFileFull,   // MOVE.DAT holds the most transactions it can
  IndexFileDamaged,      // INDEX.DAT's base month is not a month
  TodayBeforeBaseMonth,  // today's date lies before the month table
  TodayPastLastMonth,    // ... or after its last month
  TornTailCut,           // MOVE.DAT ended in part of a record, now cut off
  CategoryIndexRebuilt,  // OBJTINDEX.DAT was out of step and written anew
  RefreshNoMoveFile,     // the data refresh refused: no MOVE.DAT
  RefreshNoIndexFile,    // ... no INDEX.DAT
  RefreshIndexDamaged,   // ... INDEX.DAT's base month damaged
};

// One message: its identifier and its argument (the I/O result code of
// IOError, 0 otherwise).
struct StoreReport {
  StoreMessage message = StoreMessage::None;
  int code = 0;
};

// What an operation did: the I/O result of its last failed step (0 when
// every step succeeded), and its message for the user, if any.
struct StoreOutcome {
  int code = 0;
  StoreMessage message = StoreMessage::None;
};

// Tells the user one message. Installed by the program (its screens) or by
// a tool; none installed: nobody is told.
using StoreReporter = void (*)(const StoreReport& report);
void InstallStoreReporter(StoreReporter reporter);
StoreReporter InstalledStoreReporter();

// Hands a message to the installed reporter (None is not handed on).
void TellUser(const StoreReport& report);

// The text of a message other than IOError (CP862, visual order); empty
// for None and IOError (whose words are IOErrorLine's, io_error_texts.h).
std::string_view StoreMessageText(StoreMessage message);
