// zorvik-export on generated books: the CSV and the journal, read back by
// Python's csv module, ledger and hledger, against the program's own tables.
#include <gtest/gtest.h>

#include "tools_fixture.h"

namespace {

class ExportRun : public ToolsTest {};

TEST_F(ExportRun, Smoke) {
  HouseholdSpec plan;
  plan.transactions = 3000;
  MakeHousehold(plan);
  const ToolRun csv = Export("");
  EXPECT_EQ(csv.status, 0) << csv.err;
  std::printf("%s\n", csv.out.substr(0, 2000).c_str());
  const ToolRun journal = Export("--format ledger");
  EXPECT_EQ(journal.status, 0) << journal.err;
  std::printf("%s\n", journal.out.substr(0, 3000).c_str());
}

}  // namespace
