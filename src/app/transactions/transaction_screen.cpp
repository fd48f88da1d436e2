// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transactions/transaction_screen.h"

#include <algorithm>

#include "app/categories/transaction_printout.h"
#include "app/transactions/transaction_list.h"
#include "app/transactions/transaction_row_edit.h"
#include "app/transactions/transaction_state.h"
#include "core/amounts/today.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// "the balance was entered after the transaction's date and was not
// changed; to correct it, F8 in the main menu".
constexpr std::string_view kBalanceKept =
    texts::transaction_screen::kBalanceKept;

// The cursor bar covers the amount, category and description cells.
constexpr int kBarLeft = 3;
constexpr int kBarRight = 65;

void MarkRow(uint8_t row) {
  PaintRegion(MarkForegrounds[7], MarkBackgrounds[7], 1, 0, 0, kBarLeft, row, kBarRight, row);
}

// Repaints the bar's cells in the list window's own colours.
void UnmarkRow(uint8_t row) {
  const int level = std::clamp<int>(WindowLevel - 1, 0, 13);
  PaintRegion(WindowForegrounds[level], WindowBackgrounds[level], 1, 0, 0, kBarLeft, row, kBarRight,
              row);
}

// The keys the bar waits for on a list row; keys are compared by code, so
// an ordinary key with the same code acts alike (capital H is Up).
bool IsTableKey(uint8_t key) {
  switch (key) {
    case kKeyEsc: case kKeyEnter: case kKeyUp: case kKeyDown: case kKeyPgUp: case kKeyPgDn:
    case kKeyHome: case kKeyF3: case kKeyAltP: case kKeyAltF1:
      return true;
    default:
      return false;
  }
}

uint8_t WaitForTableKey() {
  for (;;) {
    const uint8_t key = ReadKeyCode();
    if (IsTableKey(key)) return key;
  }
}

// Saves the change of a listed transaction over the transaction it was made
// to, then ends the change. Nothing is written when nothing was changed.
void SaveChange() {
  TransactionScreenState& s = TransactionState;
  if (!s.EditingExisting) return;
  if (s.RecordChanged) {
    // A transaction marked as entered late keeps its mark when changed.
    MoveRecord changed = s.EditRecord;
    if (SaveTransaction(s.EditRecord, s.ChangePosition) == SaveOutcome::Changed) {
      for (LateEntry& e : s.LateEntries) {
        if (e.position != s.ChangePosition) continue;
        changed.year = e.record.year;
        changed.month = e.record.month;
        changed.day = e.record.day;
        e.record = changed;
      }
    }
  }
  EndChange();
}

// A key that moves the list first settles a change under way, so that it
// can only ever be written over its own transaction.
void MoveList(int32_t top) {
  SaveChange();
  TransactionList(top);
}

void SaveAndShowNewest() {
  TransactionScreenState& s = TransactionState;
  bool balanceKept = false;
  if (s.EditingExisting) {
    SaveChange();
  } else if (s.CurrentRow == kNewEntryRow) {
    const MoveRecord saved = s.EditRecord;
    NewTransactionPlace placed;
    const SaveOutcome outcome = SaveTransaction(s.EditRecord, kNewTransaction, &placed);
    if (outcome == SaveOutcome::Appended) {
      s.RecordChanged = false;
      const bool late = saved.year != TodayYear() || saved.month != TodayMonth() || saved.day != TodayDay();
      if (late && placed.position >= 0) RememberLateEntry(placed.position, saved, placed.atDate);
      balanceKept = placed.balanceKept;
    }
  }
  s.ReadyToSave = false;
  TransactionList(kNewestPage);
  s.CurrentRow = kNewEntryRow;
  s.CurrentColumn = kDescriptionCell;
  if (balanceKept) MessageBox(10, kSingleFrame, 4, 1, kBalanceKept);
}

void ActOn(uint8_t key) {
  TransactionScreenState& s = TransactionState;
  switch (key) {
    case kKeyUp:
      if (s.CurrentRow > kFirstListRow) {
        if (s.EditingExisting) SaveChange();
        else if (s.CurrentRow != kNewEntryRow) UnmarkRow(s.CurrentRow);
        // Off the new-entry row, Enter no longer saves the new transaction.
        if (s.CurrentRow == kNewEntryRow) s.ReadyToSave = false;
        --s.CurrentRow;
        s.CurrentColumn = kDescriptionCell;
      } else {
        MoveList(s.ListTop - kListRows);
      }
      break;
    case kKeyDown:
      if (s.EditingExisting) SaveChange();
      else if (s.CurrentRow != kNewEntryRow) UnmarkRow(s.CurrentRow);
      s.CurrentColumn = kDescriptionCell;
      if (s.CurrentRow < kNewEntryRow) ++s.CurrentRow;
      else MoveList(s.ListTop + kListRows);
      break;
    case kKeyLeft:
      s.CurrentColumn = static_cast<uint8_t>(std::min<int>(s.CurrentColumn + 1, kIncomeCell));
      break;
    case kKeyRight:
      // Right of the new transaction's description stands its date.
      if (s.CurrentRow == kNewEntryRow && !s.EditingExisting && s.CurrentColumn == kDescriptionCell) {
        s.CurrentColumn = kDateCell;
        break;
      }
      s.CurrentColumn = static_cast<uint8_t>(std::max<int>(s.CurrentColumn - 1, kDescriptionCell));
      break;
    case kKeyPgUp:
      MoveList(s.ListTop - kListRows);
      break;
    case kKeyPgDn:
      MoveList(s.ListTop + kListRows);
      break;
    case kKeyHome:
      SaveChange();
      if (s.CurrentRow != kNewEntryRow) UnmarkRow(s.CurrentRow);
      s.CurrentRow = kNewEntryRow;
      s.CurrentColumn = kDescriptionCell;
      break;
    case kKeyF3:
      SaveChange();
      TransactionList(AskListStartMonth());
      break;
    case kKeyAltP:
      PrintTransactions(TransactionPrintout::AllTransactions);
      break;
    case kKeyAltF1:
      ShowHelp(kHelpTransactions);
      break;
    case kKeyEnter:
      if (s.ReadyToSave) {
        SaveAndShowNewest();
      } else if (s.CurrentRow == kNewEntryRow) {
        s.CurrentColumn = static_cast<uint8_t>(std::min<int>(s.CurrentColumn + 1, kIncomeCell));
      } else if (s.CurrentColumn == kDescriptionCell) {
        if (s.EditingExisting) {
          s.CurrentColumn = kCategoryCell;
        } else {
          UnmarkRow(s.CurrentRow);
          if (RowShowsTransaction(s.CurrentRow)) BeginChange();
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

void TransactionScreen() {
  TransactionScreenState& s = TransactionState;
  EndChange();
  if (s.CurrentRow < kFirstListRow || s.CurrentRow > kNewEntryRow) s.CurrentRow = kNewEntryRow;
  if (s.CurrentColumn > kIncomeCell || (s.CurrentColumn == kDateCell && s.CurrentRow != kNewEntryRow))
    s.CurrentColumn = kDescriptionCell;
  TransactionList(s.ListTop);
  uint8_t key = ' ';
  for (;;) {
    if (s.CurrentRow == kNewEntryRow || s.EditingExisting) {
      key = EditTransactionCell();
    } else {
      if (key != kKeyAltP && key != kKeyAltF1) MarkRow(s.CurrentRow);
      key = WaitForTableKey();
    }
    if (key == kKeyEsc) break;
    ActOn(key);
  }
  s.ListWindowOpen = false;
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  LastKey = key;
}
