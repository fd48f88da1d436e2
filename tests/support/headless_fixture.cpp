// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace headless_test {

std::string ScreenRowBytes(int row) { return ScreenText(row, 1, kScreenColumns); }

std::string ScreenRowUtf8(int row) { return cp862::ToUtf8(ScreenRowBytes(row)); }

// Rows and columns count from 1. The bytes are the screen's raw CP862 codes; only the Utf8
// functions convert them.
std::string ScreenText(int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(::CellChar(row, column + i)));
  return out;
}

// Goes through a snapshot, so the live screen and a saved one are formatted by the same code.
std::string ScreenUtf8() { return FormatSnapshot(TakeSnapshot(), false); }

std::string SnapshotUtf8(const ScreenSnapshot& s) { return FormatSnapshot(s, false); }

std::string SnapshotRowUtf8(const ScreenSnapshot& s, int row) {
  if (row < 1 || row > kScreenRows) return {};
  // The cells lie row after row from index 0, so row 1 starts at 0 and row 2 at kScreenColumns.
  return cp862::ToUtf8(std::string_view(
      reinterpret_cast<const char*>(s.chars + (row - 1) * kScreenColumns), kScreenColumns));
}

uint8_t SnapshotChar(const ScreenSnapshot& s, int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return 0;
  return s.chars[(row - 1) * kScreenColumns + column - 1];
}

// The result is always `length` bytes long: cells beyond the right edge come back as zero bytes
// instead of running on into the next row.
std::string SnapshotText(const ScreenSnapshot& s, int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(SnapshotChar(s, row, column + i)));
  return out;
}

uint8_t SnapshotAttr(const ScreenSnapshot& s, int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return 0;
  return s.attrs[(row - 1) * kScreenColumns + column - 1];
}

// A missing file and an empty one both give an empty string; use FileExistsHere to tell them
// apart.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. If the file cannot be opened, the stream is already in a failed
// state, the write does nothing and the result is false.
bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool StampFile(const std::string& path, int year, int month, int day) {
  std::tm local{};
  // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  // The time is local; noon keeps the stamp well away from both ends of the day, and -1 below lets
  // mktime work out whether summer time applies.
  local.tm_hour = 12;
  local.tm_isdst = -1;
  timespec times[2];
  times[0].tv_sec = mktime(&local);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Splits at CR LF pairs only; a lone CR or LF stays in its line. An ending pair adds no empty
// line, but a blank line between others is kept: "a", CR LF, CR LF, "b" gives "a", "" and "b".
std::vector<std::string> LinesOf(std::string_view printed) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < printed.size()) {
    const size_t end = printed.find("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(printed.substr(at));
      break;
    }
    lines.emplace_back(printed.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace headless_test

void HeadlessTest::SetUp() {
  std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer with a closing zero
  // byte.
  std::vector<char> name(base.begin(), base.end());
  name.push_back('\0');
  ASSERT_NE(mkdtemp(name.data()), nullptr) << "cannot create a temporary books directory";
  dir_ = name.data();
  std::filesystem::create_directory(dir_ + "/A");
  std::filesystem::create_directory(dir_ + "/B");

  SetMonochromeAdapter(false);
  ResetPlatform();
  SetBooksDirectory(dir_);
  SetDriveDirectory('A', dir_ + "/A");
  SetDriveDirectory('B', dir_ + "/B");
  SetPrinterTarget(dir_ + "/LPT1.PRN");
  // The same date as the default "today" of BooksSpec, so books generated with the defaults end on
  // the day the test runs at.
  SetDateOverride(2024, 3, 15);
  options_ = HeadlessOptions{};
  options_.inProcess = true;
  script_ = KeyScript{};
  // The directories, printer, date and options are all in place before this first start, which has
  // an empty key script.
  Restart();
}

// The session is stopped before its settings are cleared and its directory is deleted. The
// settings are global to the process, so they must be put back or they would carry over into the
// next test.
void HeadlessTest::TearDown() {
  StopHeadless();
  ResetPlatform();
  ClearDateOverride();
  SetMonochromeAdapter(false);
  ResetVideo();
  SetPrinterTarget("");
  SetBooksDirectory("");
  SetDriveDirectory('A', "");
  SetDriveDirectory('B', "");
  std::error_code ec;
  // The check covers a SetUp that failed before it had a directory. With the error code, a failed
  // removal neither throws nor fails the test.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

// A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
// fatal failures itself.
void HeadlessTest::Restart() {
  std::string error;
  ASSERT_TRUE(StartHeadless(script_, options_, error)) << error;
}

// Parsed into a local first, so a script with an error leaves the previous script and session as
// they were. A good one replaces the old script and starts the session again.
void HeadlessTest::Keys(std::string_view script) {
  std::string error;
  KeyScript parsed;
  ASSERT_TRUE(ParseKeyScript(script, parsed, error)) << error;
  script_ = parsed;
  Restart();
}

// The setting stays in options_, so later restarts, including those made by Keys, keep it.
void HeadlessTest::DumpDelays(bool on) {
  options_.dumpDelays = on;
  Restart();
}

// Changes the date without a restart, unlike Keys and DumpDelays.
void HeadlessTest::SetDate(int year, int month, int day) {
  ASSERT_TRUE(SetDateOverride(year, month, day)) << year << "-" << month << "-" << day;
}

void HeadlessTest::SetMono(bool mono) {
  SetMonochromeAdapter(mono);
  ResetVideo();
}

// Maps a DOS name to the real path: "a:MOVE.DAT" becomes A/MOVE.DAT under the test's directory,
// while another drive letter or none leads to the books directory itself. Only the drive letter
// ignores case; the rest of the name is used as given.
std::string HeadlessTest::PathOf(std::string_view dosName) const {
  std::string name(dosName);
  if (name.size() >= 2 && name[1] == ':') {
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::string rest = name.substr(2);
    if (d == 'A') return dir_ + "/A/" + rest;
    if (d == 'B') return dir_ + "/B/" + rest;
    return dir_ + "/" + rest;
  }
  return dir_ + "/" + name;
}

// The leading :: picks the global function; without it the method would call itself without end.
uint8_t HeadlessTest::CellChar(int row, int column) const { return ::CellChar(row, column); }
uint8_t HeadlessTest::CellAttr(int row, int column) const { return ::CellAttr(row, column); }

std::string HeadlessTest::PrinterBytes() const {
  return headless_test::ReadWholeFile(dir_ + "/LPT1.PRN");
}

std::string HeadlessTest::ReadFileBytes(std::string_view dosName) const {
  return headless_test::ReadWholeFile(PathOf(dosName));
}

void HeadlessTest::WriteFileBytes(std::string_view dosName, std::string_view bytes) const {
  ASSERT_TRUE(headless_test::WriteWholeFile(PathOf(dosName), bytes)) << PathOf(dosName);
}

bool HeadlessTest::FileExistsHere(std::string_view dosName) const {
  return std::filesystem::exists(PathOf(dosName));
}
