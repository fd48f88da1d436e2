// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up check of MOVE.DAT and OBJTINDEX.DAT when OBJTINDEX.DAT is out
// of step but cannot be rebuilt: the failure is reported, and the check
// never says it rebuilt a file it did not write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "screen/io_error.h"
#include "store/store_fixture.h"

namespace {

class TransactionFilesCheckTest : public StoreTest {};

TEST_F(TransactionFilesCheckTest, AFailedRebuildIsReportedAndNotCalledARebuild) {
  enum class Fault { MoveFileUnopenable, CategoryFileUnwritable };
  struct Case {
    const char* name;
    Fault fault;
    int code;                       // the report it makes
    std::string categoryFileAfter;  // OBJTINDEX.DAT afterwards
  };
  const Case cases[] = {
      {"MOVE.DAT cannot be opened", Fault::MoveFileUnopenable, 5, "\x03\x05"},
      {"OBJTINDEX.DAT cannot be written", Fault::CategoryFileUnwritable, 101, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(PathOf("MOVE.DAT").c_str());
    rmdir(PathOf("MOVE.DAT").c_str());
    if (c.fault == Fault::MoveFileUnopenable) {
      // A directory under the name: it is there, but it cannot be opened.
      ASSERT_EQ(mkdir(PathOf("MOVE.DAT").c_str(), 0755), 0);
      WriteFileBytes("OBJTINDEX.DAT", "\x03\x05");
    } else {
      WriteMoves({Tx(2024, 1, 2, 4, -1.0), Tx(2024, 1, 3, 6, -2.0)});
      WriteFileBytes("OBJTINDEX.DAT", "\x04");
      InjectFileFault(FileStep::Write, 1, 101);  // the disk is full
    }
    Keys("dump Esc");
    const TransactionFilesCheck check = CheckTransactionFiles();
    InjectFileFault(FileStep::Any, 0, 0);
    EXPECT_FALSE(check.categoryIndexRebuilt);
    EXPECT_FALSE(check.tornTailCut);
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), c.categoryFileAfter);
    ASSERT_EQ(Dumps().size(), 1u);  // one report, of the failure itself
    EXPECT_FALSE(KeysRanOut());
    const std::string report = headless_test::SnapshotUtf8(Dumps()[0]);
    EXPECT_NE(report.find(cp862::ToUtf8(IOErrorMessage(c.code))), std::string::npos) << report;
  }
}

}  // namespace
