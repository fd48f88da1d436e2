// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_fixture.h"

#include "app/shell/zorvik.h"
#include "platform/cp862.h"
#include "screen/io_error.h"

void ShellTest::SetUp() { AppTest::SetUp(); }

// Both files are built from the same vector, which keeps them in step. A test that needs them to
// disagree writes them itself.
void ShellTest::PutMoves(const std::vector<MoveRecord>& moves) const {
  WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves));
  WriteFileBytes("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves));
}

// A failed ASSERT_TRUE leaves this function but not the calling test, which goes on with the
// failure recorded.
void ShellTest::PutLauncher(int year, int month, int day) const {
  WriteFileBytes("START.EXE", "launcher");
  ASSERT_TRUE(headless_test::StampFile(PathOf("START.EXE"), year, month, day));
}

// Clock and launcher get the same day, so zero days have passed since the backup.
void ShellTest::Today(int year, int month, int day) {
  SetDate(year, month, day);
  PutLauncher(year, month, day);
}

int ShellTest::Run(std::string_view keys) {
  Keys(keys);
  return RunZorvik();
}

// An index past the last dump gives an empty string, so a search in it fails instead of reading
// outside the list.
std::string ShellTest::DumpText(size_t i) const {
  if (i >= Dumps().size()) return {};
  return headless_test::SnapshotUtf8(Dumps()[i]);
}

// The screen is UTF-8, so the CP862 text is converted before the search.
bool ShellTest::Shows(const std::string& utf8Screen, std::string_view cp862Text) {
  return utf8Screen.find(cp862::ToUtf8(cp862Text)) != std::string::npos;
}

bool ShellTest::AnyDumpShows(std::string_view cp862Text) const {
  for (size_t i = 0; i < Dumps().size(); ++i)
    if (Shows(DumpText(i), cp862Text)) return true;
  return false;
}

bool ShellTest::ShowsAnIOError(const std::string& utf8Screen) {
  for (const IOErrorText& entry : IOErrorMessages())
    if (Shows(utf8Screen, entry.text)) return true;
  return false;
}
