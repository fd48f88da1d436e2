// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_run.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/headless_fixture.h"

// Gives each test a temporary directory of its own and runs the two programs in it through the
// shell. Chart, Shell and Zorvik build a command line that first changes into that directory, and
// RunShell runs it and collects the exit status and output. ChartData and Zorvik then parse what
// came back, CSV into rows and the screen dump into screens. PutBooks, or a test's own files, must
// come before a run that needs books. Output, key and screen files lie beside the directory, not
// in it, so a run's own capture never mixes with the books.
void ChartRun::SetUp() {
  std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-chart-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  dir_ = base;
}

void ChartRun::TearDown() { std::filesystem::remove_all(dir_); }

void ChartRun::PutBooks(const BooksSpec& plan) {
  ASSERT_TRUE(WriteBooks(GenerateBooks(plan), dir_));
  ASSERT_TRUE(headless_test::WriteWholeFile(Path("START.EXE"), "launcher"));
  // Three days back but never out of the month: the 15th gives the 12th, the 2nd gives the 1st.
  ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), plan.todayYear, plan.todayMonth,
                                       plan.todayDay > 3 ? plan.todayDay - 3 : 1));
}

namespace {

ChartResult RunShell(const std::string& line, const std::string& outPath, const std::string& errPath) {
  ChartResult r;
  const int status = std::system((line + " >'" + outPath + "' 2>'" + errPath + "' </dev/null").c_str());
  // -1 stands for a shell that did not exit normally or could not be started, so it can't be
  // mistaken for an exit status.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = headless_test::ReadWholeFile(outPath);
  r.err = headless_test::ReadWholeFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

}  // namespace

ChartResult ChartRun::Chart(const std::string& args) const {
  // The variables are unset and the date is given so that the caller's environment and the real
  // day can't change the result. `args` stays unquoted for the shell to split.
  const std::string line = "cd '" + dir_ + "' && env -u ZORVIK_DIR -u ZORVIK_DATE '" CHART_BIN "' " + args +
                           " --date " + today_;
  return RunShell(line, dir_ + "/../" + std::filesystem::path(dir_).filename().string() + ".out",
                  dir_ + "/../" + std::filesystem::path(dir_).filename().string() + ".err");
}

ChartResult ChartRun::Shell(const std::string& command) const {
  // The braces also make RunShell's redirections cover the whole command; without them only its
  // last part would be captured.
  const std::string stem = dir_ + "/../" + std::filesystem::path(dir_).filename().string();
  // Braces keep a job the command starts with & in the books directory.
  return RunShell("cd '" + dir_ + "' && {\n" + command + "\n}", stem + ".out", stem + ".err");
}

std::vector<CsvRow> ChartRun::ChartData(const std::string& args) const {
  const ChartResult r = Chart(args + " --data");
  EXPECT_EQ(r.status, 0) << args << ": " << r.err;
  std::vector<CsvRow> rows;
  std::istringstream in(r.out);
  std::string line;
  std::vector<std::string> header;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = CsvFields(line);
    // CsvFields returns at least one field even for an empty line, so this holds for the first
    // line only.
    if (header.empty()) {
      header = fields;
      continue;
    }
    CsvRow row;
    // A short line leaves its last columns out of the row, and fields beyond the header are
    // dropped.
    for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<std::string>> ChartRun::Zorvik(const std::string& keys) const {
  EXPECT_TRUE(headless_test::WriteWholeFile(dir_ + "/../keys-" + std::filesystem::path(dir_).filename().string(),
                                            keys + " Esc Esc Esc Esc \"F\""));
  const std::string keyFile = dir_ + "/../keys-" + std::filesystem::path(dir_).filename().string();
  const std::string screenFile = keyFile + ".screens";
  const std::string line = "cd '" + dir_ +
                           "' && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER -u ZORVIK_DRIVE_A "
                           "-u ZORVIK_DRIVE_B -u ZORVIK_MONO '" ZORVIK_BIN "' --keys '" +
                           keyFile + "' --screen '" + screenFile + "' --printer off --date " + today_;
  RunShell(line, keyFile + ".out", keyFile + ".err");
  const std::string all = headless_test::ReadWholeFile(screenFile);
  std::filesystem::remove(keyFile);
  std::filesystem::remove(screenFile);
  std::vector<std::vector<std::string>> screens;
  std::istringstream in(all);
  std::string row;
  std::vector<std::string> screen;
  while (std::getline(in, row)) {
    screen.push_back(row);
    // Rows left over after the last full 25 are dropped.
    if (screen.size() == 25) {
      screens.push_back(screen);
      screen.clear();
    }
  }
  return screens;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  auto flush = [&] {
    size_t a = cell.find_first_not_of(' ');
    size_t b = cell.find_last_not_of(' ');
    cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
    cell.clear();
  };
  for (size_t i = 0; i < row.size();) {
    // Both bars take three bytes in UTF-8. A bar at either edge yields an empty cell there: "│ a │
    // b │" gives "", "a", "b", "".
    if (row.compare(i, 3, "│") == 0 || row.compare(i, 3, "║") == 0) {
      flush();
      i += 3;
    } else {
      cell += row[i++];
    }
  }
  flush();
  return cells;
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: a,"b ""c""" gives a and b "c".
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// Text of 10 characters or fewer comes back whole; 12345678.90 becomes 12345678.9.
std::string AsTableCell(const std::string& amount) { return amount.substr(0, 10); }

// Text that does not start with a number makes stod throw.
double Number(const std::string& text) { return text.empty() ? 0.0 : std::stod(text); }
