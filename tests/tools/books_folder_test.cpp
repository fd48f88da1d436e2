// SPDX-License-Identifier: GPL-3.0-or-later
// Which books folder the tools work in: -C, else ZORVIK_DIR, else the
// current directory when it holds books, else ~/zorvik; a folder without
// books is left as it was (no lock file), and a tool that wrote names the
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;

// The places a run can find books in, below the test directory.
constexpr const char* kNamed = "named";  // given with -C
constexpr const char* kEnv = "env";      // given in ZORVIK_DIR
constexpr const char* kHere = "here";    // the current directory
constexpr const char* kHome = "home/zorvik";

class BooksFolder : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    BooksSpec plan;
    plan.transactions = 12;
    MakeSmallBooks(plan);
    for (const char* place : {kNamed, kEnv, kHere, kHome}) fs::create_directories(Path(place));
    fs::create_directories(Path("home"));
  }

  // Books copied into PLACE.
  void BooksIn(const char* place) const {
    for (const char* name : {"INDEX.DAT", "OBJECT.LST", "MOVE.DAT", "OBJTINDEX.DAT", "OBJECTSUM.DAT", "REMAINDER.DAT",
                             "START.EXE"})
      fs::copy_file(Path(name), Path(std::string(place) + "/" + name), fs::copy_options::overwrite_existing);
  }
  void NoFolder(const char* place) const { fs::remove_all(Path(place)); }

  // A tool run from the folder "here" with HOME the test's own; "named"
  // given with -C when asked, "env" given in ZORVIK_DIR when asked.
  ToolRun Run(const std::string& tool, bool named, bool env) const {
    std::string line = "sh -c \"cd " + Path(kHere) + " && HOME=" + Path("home");
    if (env) line += " ZORVIK_DIR=" + Path(kEnv);
    line += " exec " + tool + " --date " + date_;
    if (named) line += " -C " + Path(kNamed);
    return Shell(line + "\"");
  }

  bool HasLockFile(const char* place) const { return fs::exists(Path(std::string(place) + "/ZORVIK.LCK")); }
};

struct Tool {
  const char* name;
  std::string command;
};

// A statement of one expense, and how it is read.
constexpr const char* kStatement = "date,description,amount\n2024-03-10,test,-5.00\n";
constexpr const char* kStatementColumns =
    " --date-column date --description-column description --amount-column amount --default-category 5 ";

std::vector<Tool> ReadingTools(const std::string& statement) {
  return {
      {"zorvik-export", ZORVIK_EXPORT_BIN},
      {"zorvik-chart", std::string(ZORVIK_CHART_BIN) + " months --data"},
      {"zorvik-import --dry-run", std::string(ZORVIK_IMPORT_BIN) + " --dry-run" + kStatementColumns + statement},
  };
}

}  // namespace

TEST_F(BooksFolder, TheFolderIsNamedThenInTheEnvironmentThenHereThenInHome) {
  struct Case {
    const char* what;
    bool named, env;                  // -C and ZORVIK_DIR given
    std::vector<const char*> books;   // the places that hold books
    const char* used;                 // the folder the tool must use
  };
  const Case cases[] = {
      {"-C before everything", true, true, {kEnv, kHere, kHome}, kNamed},
      {"ZORVIK_DIR before here", false, true, {kHere, kHome}, kEnv},
      {"here, when it holds books", false, false, {kHere, kHome}, kHere},
      {"~/zorvik, when here holds none", false, false, {kNamed, kEnv, kHome}, kHome},
      {"~/zorvik with no books either", false, false, {kNamed, kEnv}, kHome},
  };
  const std::string statement = Path("statement.csv");
  Put("statement.csv", kStatement);
  for (const Case& c : cases) {
    for (const Tool& tool : ReadingTools(statement)) {
      SCOPED_TRACE(std::string(c.what) + ": " + tool.name);
      for (const char* place : {kNamed, kEnv, kHere, kHome}) {
        NoFolder(place);
        fs::create_directories(Path(place));
      }
      for (const char* place : c.books) BooksIn(place);
      const bool usedHasBooks = std::find(c.books.begin(), c.books.end(), c.used) != c.books.end();
      // The tool must report on the folder it uses: it succeeds there
      // when it has books, and names it when it has none.
      const ToolRun run = Run(tool.command, c.named, c.env);
      if (usedHasBooks) {
        EXPECT_EQ(run.status, 0) << run.err;
      } else {
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("no books in " + Path(c.used)), std::string::npos) << run.err;
      }
      // A folder without books got nothing, not even a lock file.
      for (const char* place : {kNamed, kEnv, kHere, kHome})
        if (std::find(c.books.begin(), c.books.end(), place) == c.books.end()) {
          EXPECT_FALSE(HasLockFile(place)) << place;
          EXPECT_TRUE(fs::is_empty(Path(place))) << place;
        }
    }
  }
}

TEST_F(BooksFolder, HomeWithoutAZorvikFolderIsNamedAndNotMade) {
  NoFolder(kHome);
  Put("statement.csv", kStatement);
  for (const Tool& tool : ReadingTools(Path("statement.csv"))) {
    SCOPED_TRACE(tool.name);
    const ToolRun run = Run(tool.command, false, false);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(Path(kHome)), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path(kHome)));
    EXPECT_FALSE(HasLockFile(kHere));
  }
}

TEST_F(BooksFolder, AnImportNamesTheFolderItWroteTo) {
  BooksIn(kHome);
  Put("statement.csv", kStatement);
  const ToolRun run =
      Run(std::string(ZORVIK_IMPORT_BIN) + kStatementColumns + Path("statement.csv"), false, false);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("added 1 transaction to the books in " + fs::canonical(Path(kHome)).string() + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::is_empty(Path(kHere)));  // "here" holds no books: nothing was made there
}
