// SPDX-License-Identifier: GPL-3.0-or-later
// A change of the books cut short by a crash (its journal still waiting):
// the read-only tools never read the half-done books. Every image the crash
// harness makes of an import's append either reads as the books before or
// after it, or the tool refuses and names the fix; once the program has
// started, the change is complete and the tools read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/append_transactions.h"
#include "core/store/books_lock.h"
#include "support/books_builder.h"
#include "support/crash_recorder.h"
#include "tools/common/tool_books.h"
#include "tools_fixture.h"

namespace {

constexpr const char* kStartAndLeave = "Space Esc Esc Esc \"F\" Esc Esc Esc \"F\"";
constexpr const char* kFix = "start ZORVIK there once to complete it";

class PendingChange : public ToolsTest {};

TEST_F(PendingChange, ReadersRefuseHalfDoneBooksAndReadThemOnceCompleted) {
  HouseholdSpec plan;
  plan.transactions = 300;
  MakeHousehold(plan);
  Put("s.csv", "date,description,amount\n2025-06-14,x,-5.00\n");
  const ToolRun before = Export("--format ledger");
  ASSERT_EQ(before.status, 0) << before.err;

  // The change: one transaction appended, the balance moved, through the
  // journal; every crash point recorded.
  std::string error;
  ASSERT_TRUE(OpenToolBooks(ToolSettings{Dir(), date_}, ToolAccess::Write, error)) << error;
  const std::vector<MoveRecord> added = {books_builder::Tx(2025, 6, 15, 3, -123.45, "late")};
  StartCrashRecorder(Dir(), {});
  const int code = AppendTransactions(added);
  CrashCounts counts;
  const std::vector<CrashImage> images = StopCrashRecorder(counts);
  CloseToolBooks();
  UnlockBooks();  // as the tool's end would
  ASSERT_EQ(code, 0);
  const ToolRun after = Export("--format ledger");
  ASSERT_EQ(after.status, 0) << after.err;
  ASSERT_NE(after.out, before.out);

  int refused = 0;
  const CrashImage* waiting = nullptr;
  for (const CrashImage& image : images) {
    SCOPED_TRACE(image.where);
    ASSERT_TRUE(WriteFolders(Dir(), {}, image.files));
    const ToolRun run = Export("--format ledger");
    if (run.status == 0) {
      EXPECT_TRUE(run.out == before.out || run.out == after.out) << "the books read half of a change";
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kFix), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    ++refused;
    if (waiting == nullptr || image.where.find("kept") != std::string::npos) waiting = &image;
  }
  ASSERT_GT(refused, 0) << "no image held a change waiting to be completed";

  // A waiting change: the dry-run import refuses too, writing nothing; the
  // program's start completes it and the export reads the books after it.
  ASSERT_TRUE(WriteFolders(Dir(), {}, waiting->files));
  const ToolRun dry = Import("--dry-run s.csv");
  EXPECT_EQ(dry.status, 1) << dry.out;
  EXPECT_NE(dry.err.find(kFix), std::string::npos) << dry.err;
  int status = -1;
  const std::string screens = Program(kStartAndLeave, &status);
  EXPECT_EQ(status, 0) << screens;
  const ToolRun completed = Export("--format ledger");
  ASSERT_EQ(completed.status, 0) << completed.err;
  EXPECT_EQ(completed.out, after.out);
}

}  // namespace
