// SPDX-License-Identifier: GPL-3.0-or-later
// The real terminal front end seen through tmux: a private tmux server runs
// START.EXE (or zorvik) in an 80 x 25 pane of a books directory laid out as
// run.sh does, keys go in with send-keys, and the pane comes back with
// capture-pane as cells with their colours.
//
//   class MyRun : public TmuxBooksTest {};
//   TEST_F(MyRun, Something) {
//     ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", "tmux-256color"));
//     ASSERT_TRUE(WaitForText("תורשפא רחב"));   // Hebrew as stored, read left to right
//     Press("F1");
//     Type("לחם");                              // UTF-8 typed literally
//     ExpectSameAsHeadless();                     // every cell and colour as zorvik --keys draws it
//   }
//
// Waits poll the pane until the text shows (never fixed sleeps). Every key
// pressed is also noted as a key-script token, so that the same keys can be
// replayed headless in a fresh books directory and the two screens compared.
// One tmux server serves every test of the program (started by the first,
// tried twice, ended at exit); each test has a session of its own, which
// TearDown kills, and removes the books directory, whatever happened. A
// server or session that cannot start fails the test at once with what
// tmux said, and the waits of a test that has failed so return at once.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tmux_test {

// One cell of the pane: its character (UTF-8) and its look. Colours are
// ANSI numbers (0..7, 8..15 the bright ones, 16.. the 256-colour palette),
// -1 the terminal's default.
struct PaneCell {
  std::string glyph = " ";
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

// What the pane shows: rows of cells (each row padded to the pane's width
// with default blanks).
struct PaneScreen {
  std::vector<std::vector<PaneCell>> rows;
};

// Parses the output of `capture-pane -p -e` (text with SGR sequences; the
// style carries from one line to the next) into cells.
PaneScreen ParseCapture(std::string_view captured, int width);

// A row (1-based) as UTF-8 text, `width` characters.
std::string RowText(const PaneScreen& screen, int row);
// The whole pane as text, rows joined with line feeds.
std::string ScreenText(const PaneScreen& screen);
// The cell at row, column (1-based); a default blank outside the pane.
PaneCell CellAt(const PaneScreen& screen, int row, int column);
// The column (1-based) at which `text` starts in row `row`, 0 when absent.
int ColumnOf(const PaneScreen& screen, int row, std::string_view text);
// The first row (1-based) holding `text`, 0 when none does.
int RowOf(const PaneScreen& screen, std::string_view text);

// The look the terminal front end gives a PC attribute byte on a colour
// terminal: foreground attr & 15, background (attr >> 4) & 7, blink
// attr & 0x80, in ANSI colour numbers; with fewer than 16 colours the
// bright foregrounds are the normal ones in bold.
PaneCell LookOfAttribute(uint8_t attr, int colours = 256);

// Runs a program (searched on PATH) without a shell; returns its exit
// status (-1 when it could not be run) and fills `out` with its standard
// output and `errors` with its standard error. The tmux variables of the
// environment are left out, so that tests run from inside tmux talk to
// their own server.
int RunCommand(const std::vector<std::string>& argv, std::string* out = nullptr,
               std::string* errors = nullptr);

bool TmuxInstalled();

// Quotes a word for sh.
std::string ShellQuote(std::string_view word);

}  // namespace tmux_test

class TmuxBooksTest : public ::testing::Test {
 protected:
  // A wait that never ends keeps a broken run from hanging the suite; slow
  // machines and sanitizer builds stay far below it.
  static constexpr int kWaitMs = 20000;

  void SetUp() override;
  void TearDown() override;

  // Starts a tmux session with one 80 x 25 pane in the books
  // directory running `program` (with `arguments`) under TERM=`term`,
  // today being 2024-03-15 and the printer the file printer.prn. When the
  // program ends, the pane's shell writes "terminal modes restored" if the
  // terminal modes are as they were before it started, then "program ended
  // with status N", and stays.
  void StartProgram(const std::string& program, const std::string& term,
                    const std::string& arguments = "");

  // Keys by tmux's names (F1, M-F1, M-p, PageUp, Escape, Enter, Left, …),
  // one after another in one send-keys; each is noted for the headless replay.
  void Press(std::initializer_list<std::string_view> keys);
  void Press(std::string_view key) { Press({key}); }
  // Characters typed as they are (UTF-8, Hebrew letters included).
  void Type(std::string_view utf8);

  // Polls the pane until `done` holds for it or kWaitMs pass; false on
  // timeout (the last screen is then in Screen()).
  bool WaitUntil(const std::function<bool(const tmux_test::PaneScreen&)>& done,
                 int timeoutMs = kWaitMs);
  // Polls until `text` shows somewhere on the pane.
  bool WaitForText(std::string_view text, int timeoutMs = kWaitMs);
  // Polls until `text` is gone from the pane.
  bool WaitForTextGone(std::string_view text, int timeoutMs = kWaitMs);
  // The last pane captured by a wait (or by Capture()).
  const tmux_test::PaneScreen& Screen() const { return screen_; }
  const tmux_test::PaneScreen& Capture();
  std::string ScreenDump() const { return "\n" + tmux_test::ScreenText(screen_); }

  // A tmux format evaluated for the pane (display-message -p).
  std::string PaneFormat(const std::string& format) const;
  // Resizes the window (and so the pane) to columns x rows.
  void ResizePane(int columns, int rows);
  // Polls until the program in the pane has ended; its exit status, or -1
  // when it did not end in time.
  int WaitForProgramEnd();

  // Replays every key pressed so far with `zorvik --keys` in a fresh books
  // directory laid out like this one and expects the pane to show the
  // same final screen: every character, and every colour and blink as the
  // attribute bytes of the headless dump give it. `what` names the point
  // of the run in a failure.
  void ExpectSameAsHeadless(const std::string& what);

  const std::string& BooksDir() const { return dir_; }
  std::string BooksPath(const std::string& name) const { return dir_ + "/" + name; }
  std::string PrinterBytes() const;

  // Waits until the program in the pane sleeps waiting for input (or a
  // delay), as a person looks at the screen before typing: keys sent while
  // it works could meet a flush of the keyboard buffer. Press and Type call
  // it first.
  void WaitForProgramToWait();

  // The process of the program in the pane: the newest at the end of the
  // chain the pane's shell started (START.EXE, then ZORVIK.EXE).
  int ProgramPid() const;

 private:
  bool ProgramWaits() const;
  void LayOutBooks(const std::string& dir) const;
  std::vector<std::string> Tmux(std::vector<std::string> arguments) const;

  std::string base_;     // temporary directory holding everything
  std::string dir_;      // the books directory of the pane
  std::string socket_;   // the tmux server's socket
  std::string session_;  // this test's session on it
  bool sessionStarted_ = false;
  int colours_ = 256;  // of the pane's TERM
  int panePid_ = 0;
  std::vector<std::string> script_;  // key-script tokens of the keys sent
  tmux_test::PaneScreen screen_;
};
