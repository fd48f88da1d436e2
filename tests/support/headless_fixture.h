// SPDX-License-Identifier: GPL-3.0-or-later
// Screen tests on the headless platform, in-process.
//
//   #include "support/headless_fixture.h"
//   class MyScreen : public HeadlessTest {};
//   TEST_F(MyScreen, ShowsTitle) {
//     Keys("Down Enter dump Esc");       // the keys the user will type
//     RunTheScreen();                    // code under test reads them
//     EXPECT_EQ(ScreenRowUtf8(1).substr(0, 5), "ZORVI");
//     EXPECT_FALSE(KeysRanOut());
//   }
//
// Each test gets a fresh temporary books directory holding the drive
// folders A and B; the printer appends to LPT1.PRN in it. The platform is
// reset to power-on state, the date is 2024-03-15 and the display is colour
// unless the test says otherwise. When the code under test wants a key and
// the script has none left, KeysRanOut() turns true and Esc keys are fed;
// after 500 of them the test program aborts with a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"

// Free helpers, usable from any test once the platform is set up.
namespace headless_test {

// A row of the screen (1..25) as UTF-8, 80 characters.
std::string ScreenRowUtf8(int row);
// A row's CP862 bytes (80).
std::string ScreenRowBytes(int row);
// `length` CP862 bytes from (row, column), 1-based.
std::string ScreenText(int row, int column, int length);
// A whole screen or snapshot in the dump format (25 lines of 80 + LF).
std::string ScreenUtf8();
std::string SnapshotUtf8(const ScreenSnapshot& s);
// Row of a snapshot, UTF-8.
std::string SnapshotRowUtf8(const ScreenSnapshot& s, int row);
uint8_t SnapshotChar(const ScreenSnapshot& s, int row, int column);
// `length` CP862 bytes of a snapshot from (row, column), 1-based.
std::string SnapshotText(const ScreenSnapshot& s, int row, int column, int length);
uint8_t SnapshotAttr(const ScreenSnapshot& s, int row, int column);

// Bytes of a whole file; empty when missing.
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, std::string_view bytes);
// Sets a file's date (its modification time) to noon, local time, of the
// given day; false when it cannot be set.
bool StampFile(const std::string& path, int year, int month, int day);

// Printer output split into its lines at CR LF; an unended last line is
// kept as it is.
std::vector<std::string> LinesOf(std::string_view printed);

}  // namespace headless_test

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the key script the code under test will read (replaces any
  // earlier one, resetting the dump list and the ran-out flag). A script
  // that does not parse fails the test.
  void Keys(std::string_view script);

  // Settings.
  void SetDate(int year, int month, int day);
  void SetMono(bool mono);  // monochrome adapter, video mode 7

  // The books directory and paths in it. A name may carry a drive prefix
  // ("A:MOVE.DAT" is MOVE.DAT in the A folder).
  const std::string& BooksDir() const { return dir_; }
  std::string PathOf(std::string_view dosName) const;

  // Screen.
  std::string ScreenRowUtf8(int row) const { return headless_test::ScreenRowUtf8(row); }
  std::string ScreenRowBytes(int row) const { return headless_test::ScreenRowBytes(row); }
  std::string ScreenText(int row, int column, int length) const {
    return headless_test::ScreenText(row, column, length);
  }
  uint8_t CellChar(int row, int column) const;
  uint8_t CellAttr(int row, int column) const;
  static std::string SnapshotText(const ScreenSnapshot& s, int row, int column, int length) {
    return headless_test::SnapshotText(s, row, column, length);
  }

  // Dumps taken at `dump` tokens (and at delays with DumpDelays(true)).
  const std::vector<ScreenSnapshot>& Dumps() const { return HeadlessDumps(); }
  void DumpDelays(bool on);

  // Files and printer.
  std::string PrinterBytes() const;
  std::vector<std::string> PrinterLines() const { return headless_test::LinesOf(PrinterBytes()); }
  std::string ReadFileBytes(std::string_view dosName) const;
  void WriteFileBytes(std::string_view dosName, std::string_view bytes) const;
  bool FileExistsHere(std::string_view dosName) const;

  // What happened to the keys.
  bool KeysRanOut() const { return HeadlessKeysRanOut(); }
  bool IdleTimedOut() const { return HeadlessIdleTimedOut(); }
  int EscKeysFed() const { return HeadlessEscKeysFed(); }
  size_t KeysLeft() const { return HeadlessStepsLeft(); }
  uint64_t VirtualMs() const { return HeadlessVirtualMs(); }
  int Bells() const { return HeadlessBells(); }

 private:
  void Restart();
  std::string dir_;
  KeyScript script_;
  HeadlessOptions options_;
};
