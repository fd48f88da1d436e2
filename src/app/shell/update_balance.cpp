// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/update_balance.h"

#include <algorithm>

#include "core/store/balance.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/input_number.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kAdvice[] = {
    texts::update_balance::kAdvice0,
    texts::update_balance::kAdvice1,
    texts::update_balance::kAdvice2,
    texts::update_balance::kAdvice3,
};
constexpr std::string_view kPrompt = texts::update_balance::kPrompt;

}  // namespace

// The window with the advice stays open below the number's own window for the whole dialog, so two
// closes are needed at the end: first the input's, then this one.
void UpdateBalance() {
  const int32_t count = std::clamp<int32_t>(CountTransactions(), 0, kMaxTransactions);

  ManageWindow(kOpenWindow, kDoubleFrame, 29, 10, 69, 15);
  for (std::string_view line : kAdvice) WriteLn(line);
  if (!IsColourDisplay()) PaintRegion(15, 0, 1, 0, 0, 29, 10, 70, 15);

  Real48 balance = InputNumber(32, 13, 12, kSingleFrame, kPrompt, LastKey);
  // Alt+F1 ends the input without an answer. The input's window is closed before the help is
  // shown, and the number is asked for afresh, so the balance returned along with Alt+F1 is
  // dropped.
  while (LastKey == kKeyAltF1) {
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    ShowHelp(kHelpBalanceUpdate);
    balance = InputNumber(32, 13, 12, kSingleFrame, kPrompt, LastKey);
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);

  // Esc skips the write, so the stored balance stays as it was. Otherwise the balance is saved
  // together with the transaction count taken on entry.
  if (LastKey != kKeyEsc) {
    RemainderRecord record;
    record.balance = balance;
    record.recordCount = static_cast<uint16_t>(count);
    WriteBalance(record);
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
