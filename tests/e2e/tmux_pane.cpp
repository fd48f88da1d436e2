// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/tmux_pane.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Drives the program under test inside a detached tmux session and reads its pane back as cells
// with glyph, colours and look. Free helpers run commands, parse the captured bytes and search the
// resulting screen; the fixture methods build on them to lay out a books directory, start the
// program, send keys and wait for text. The tests share one tmux server, while each has its own
// session and temporary directory. StartProgram has to come before any key or capture, because it
// creates the session. Keys sent are also recorded, so that ExpectSameAsHeadless can replay the
// whole run without a terminal and compare both screens cell by cell.
extern char** environ;

namespace tmux_test {

namespace {

// These match the -x 80 -y 25 of StartProgram and the 80 glyphs by 25 rows expected of the
// headless screen, so they have to change together.
constexpr int kPaneColumns = 80;
constexpr int kPaneRows = 25;

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  // The largest lead byte is tested first, since 0xF0 would also pass the later tests. A Hebrew
  // letter starts with 0xD7 and gives 2; a box-drawing character starts with 0xE2 and gives 3.
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Splits text into one string per code point, so that an index into the result is a column and not
// a byte offset.
std::vector<std::string> Glyphs(std::string_view utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    // The length is cut to what is left, so a sequence broken off at the end of the text still
    // ends the loop.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    out.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// Applies the parameters of one SGR sequence to `style`.
void ApplySgr(std::string_view parameters, PaneCell& style) {
  // A missing number counts as 0, as SGR defines it: "1;31" gives {1, 31}, and the empty string
  // gives {0}, which is a reset.
  std::vector<int> p;
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      p.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  p.push_back(any ? value : 0);
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      // A reset returns everything to the defaults except the glyph, which belongs to the cell and
      // not to the style.
      const std::string glyph = style.glyph;
      style = PaneCell{};
      style.glyph = glyph;
    } else if (v == 1) style.bold = true;
    else if (v == 4) style.underline = true;
    else if (v == 5 || v == 6) style.blink = true;
    else if (v == 7) style.reverse = true;
    else if (v == 22) style.bold = false;
    else if (v == 24) style.underline = false;
    else if (v == 25) style.blink = false;
    else if (v == 27) style.reverse = false;
    else if (v >= 30 && v <= 37) style.foreground = v - 30;
    else if (v == 39) style.foreground = -1;
    else if (v >= 40 && v <= 47) style.background = v - 40;
    else if (v == 49) style.background = -1;
    else if (v >= 90 && v <= 97) style.foreground = v - 90 + 8;
    else if (v >= 100 && v <= 107) style.background = v - 100 + 8;
    else if (v == 38 || v == 48) {
      // An extended colour takes its following parameters with it: 38;5;12 sets foreground 12 and
      // moves i past the 5 and the 12. Otherwise the 5 would be read as blink. An incomplete
      // sequence leaves the colour at -1, the default.
      int colour = -1;
      if (i + 2 < p.size() && p[i + 1] == 5) {
        colour = p[i + 2];
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        // The offset keeps true colours apart from palette numbers: red 255, 0, 0 becomes 1000000
        // + 16711680 = 17711680, which can equal no entry from 0 to 255.
        colour = 1000000 + p[i + 2] * 65536 + p[i + 3] * 256 + p[i + 4];  // a true colour
        i += 4;
      }
      (v == 38 ? style.foreground : style.background) = colour;
    }
  }
}

// A file that cannot be opened reads as empty. PrinterBytes relies on this before the first
// printout, and the /proc readers when a process ends between being listed and being read.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The assertion leaves only this function, so a caller carries on after a failed copy unless it
// checks for fatal failures itself.
void CopyProgram(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << "cannot copy " << from << ": " << ec.message();
  chmod(to.c_str(), 0755);
}

// Key-script token of a tmux key name.
std::string ScriptToken(std::string_view key) {
  // Left is the name tmux send-keys takes, right the token of the program's own key script. A key
  // added to a test needs an entry here if the run is compared with a headless one afterwards.
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {"Escape", "Esc"},   {"Enter", "Enter"},   {"Space", "Space"}, {"BSpace", "Bksp"},
      {"Tab", "Tab"},      {"Up", "Up"},         {"Down", "Down"},   {"Left", "Left"},
      {"Right", "Right"},  {"PageUp", "PgUp"},   {"PageDown", "PgDn"}, {"Home", "Home"},
      {"End", "End"},      {"IC", "Ins"},        {"DC", "Del"},      {"M-p", "Alt+P"},
  };
  for (const auto& [tmux, token] : kNames)
    if (key == tmux) return std::string(token);
  if (key.size() >= 2 && key[0] == 'F') return std::string(key);                 // F1..F10
  // Dropping the two characters "M-" leaves the function key: "M-F1" becomes "Alt+F1".
  if (key.size() >= 4 && key.substr(0, 3) == "M-F") return "Alt+" + std::string(key.substr(2));
  // The empty token is still recorded by Press and causes a failure only if ExpectSameAsHeadless
  // is called later, so keys such as "C-c" may be pressed in tests that do not compare.
  return "";  // none: the run cannot be replayed headless
}

std::string ScriptText(std::string_view text) {
  // Typed text goes into the script as a quoted string with quotes and backslashes escaped: a"b
  // becomes "a\"b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Turns captured pane bytes into rows of cells. The style is carried from cell to cell and also
// across line ends, so a colour set in one row holds in the next until another SGR sequence
// changes it.
PaneScreen ParseCapture(std::string_view captured, int width) {
  PaneScreen screen;
  // There is a row from the start, so rows.back() is valid for the first glyph.
  screen.rows.emplace_back();
  PaneCell style;
  for (size_t i = 0; i < captured.size();) {
    const unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == 0x1B) {
      // An escape sequence: SGR changes the style, others are skipped.
      if (i + 1 < captured.size() && captured[i + 1] == '[') {
        // A sequence after ESC [ runs up to its final byte, 0x40 to 0x7E. If the capture breaks
        // off first, i lands past the end and the loop stops.
        size_t end = i + 2;
        while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
        if (end < captured.size() && captured[end] == 'm')
          ApplySgr(captured.substr(i + 2, end - i - 2), style);
        i = end + 1;
      } else {
        i += 2;
      }
      continue;
    }
    if (c == '\n') {
      screen.rows.emplace_back();
      ++i;
      continue;
    }
    const size_t n = std::min(SequenceLength(c), captured.size() - i);
    PaneCell cell = style;
    cell.glyph = std::string(captured.substr(i, n));
    screen.rows.back().push_back(cell);
    i += n;
  }
  // The newline after the last row opened one row too many: "a\nb\n" gives a, b and an empty row,
  // which is dropped here.
  if (screen.rows.size() > 1 && screen.rows.back().empty()) screen.rows.pop_back();
  // Short rows are filled with default cells. Longer rows stay as they are, which matters when a
  // test widens the pane beyond the width given here.
  for (auto& row : screen.rows)
    if (static_cast<int>(row.size()) < width) row.resize(static_cast<size_t>(width));
  return screen;
}

// Rows count from 1, as on the PC screen. A row outside the screen gives an empty string, so
// callers may pass the 0 that RowOf returns for text not found.
std::string RowText(const PaneScreen& screen, int row) {
  std::string out;
  if (row < 1 || row > static_cast<int>(screen.rows.size())) return out;
  for (const PaneCell& cell : screen.rows[static_cast<size_t>(row - 1)]) out += cell.glyph;
  return out;
}

std::string ScreenText(const PaneScreen& screen) {
  std::string out;
  for (size_t r = 1; r <= screen.rows.size(); ++r) out += RowText(screen, static_cast<int>(r)) + "\n";
  return out;
}

// A position outside the screen gives a default cell instead of failing, so a wait condition can
// look at a pane that is smaller than expected.
PaneCell CellAt(const PaneScreen& screen, int row, int column) {
  if (row < 1 || row > static_cast<int>(screen.rows.size())) return {};
  const auto& cells = screen.rows[static_cast<size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(cells.size())) return {};
  return cells[static_cast<size_t>(column - 1)];
}

// Returns the column, from 1, where the text starts in the row, or 0 if it is absent or empty.
// Whole cells are compared, so in "│ab" the text "ab" is at column 2, although the frame character
// takes three bytes.
int ColumnOf(const PaneScreen& screen, int row, std::string_view text) {
  const std::vector<std::string> wanted = Glyphs(text);
  if (row < 1 || row > static_cast<int>(screen.rows.size()) || wanted.empty()) return 0;
  const auto& cells = screen.rows[static_cast<size_t>(row - 1)];
  // Written as a sum because the sizes are unsigned: cells.size() - wanted.size() would wrap round
  // for a text longer than the row.
  for (size_t start = 0; start + wanted.size() <= cells.size(); ++start) {
    size_t k = 0;
    while (k < wanted.size() && cells[start + k].glyph == wanted[k]) ++k;
    if (k == wanted.size()) return static_cast<int>(start) + 1;
  }
  return 0;
}

// Gives the topmost row that holds the text. A text split over two rows is not found.
int RowOf(const PaneScreen& screen, std::string_view text) {
  for (size_t r = 1; r <= screen.rows.size(); ++r)
    if (ColumnOf(screen, static_cast<int>(r), text) > 0) return static_cast<int>(r);
  return 0;
}

// Translates a PC attribute byte into the look the pane should have. Bits 0 to 3 are the
// foreground, 4 to 6 the background and 7 is blink. 0x1F gives foreground 8 + 7 = 15 and
// background 4.
PaneCell LookOfAttribute(uint8_t attr, int colours) {
  // The PC and ANSI orders swap red and blue: PC 1 is blue, which is ANSI 4, and PC 4 is red,
  // which is ANSI 1.
  static const int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  PaneCell look;
  const int fg = attr & 15;
  look.foreground = fg < 8 ? kPcToAnsi[fg] : 8 + kPcToAnsi[fg - 8];
  // With fewer than 16 colours a bright foreground is expected as bold plus the plain colour: 15
  // becomes 7 and bold.
  if (colours < 16 && fg >= 8) {
    look.foreground -= 8;
    look.bold = true;
  }
  look.background = kPcToAnsi[(attr >> 4) & 7];
  look.blink = (attr & 0x80) != 0;
  return look;
}

// Runs a command without a shell, its input empty, and waits for it to end. Returns the exit
// status, or -1 if it could not be started or was ended by a signal.
int RunCommand(const std::vector<std::string>& argv, std::string* out, std::string* errors) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // These two are set inside a tmux session. Leaving them out keeps the commands independent of
    // a session the tests may themselves be run from.
    if (entry.starts_with("TMUX=") || entry.starts_with("TMUX_PANE=")) continue;
    env.emplace_back(entry);
  }
  // The pointers refer into the strings of env, which must not grow or change from here until the
  // spawn. The same holds for argp and args.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  int outFds[2];
  int errFds[2];
  // Close-on-exec shuts the original descriptors in the child, which keeps only the copies made by
  // dup2 as its output and error streams.
  if (pipe2(outFds, O_CLOEXEC) != 0) return -1;
  if (pipe2(errFds, O_CLOEXEC) != 0) {
    close(outFds[0]);
    close(outFds[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write ends, or the reads below would never see the end of the
  // pipes.
  close(outFds[1]);
  close(errFds[1]);
  // Both pipes are read to their ends together, so that neither fills.
  std::string output;
  std::string errorText;
  if (spawned == 0) {
    pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
    std::string* sinks[2] = {&output, &errorText};
    int reading = 2;
    char buffer[4096];
    while (reading > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int k = 0; k < 2; ++k) {
        // Any event leads to a read, a hang-up included: the read then returns what is left, and
        // at last 0, which ends this pipe.
        if (fds[k].fd < 0 || fds[k].revents == 0) continue;
        const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[k]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[k].fd = -1;  // poll skips it from now on
          --reading;
        }
      }
    }
  }
  close(outFds[0]);
  close(errFds[0]);
  if (out != nullptr) *out = output;
  // posix_spawnp returns the error number itself and does not report through errno, so strerror is
  // given that value.
  if (errors != nullptr) *errors = spawned == 0 ? errorText : std::string("cannot run ") + argv[0] + ": " + std::strerror(spawned);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TmuxInstalled() { return RunCommand({"tmux", "-V"}) == 0; }

// Single quotes protect everything but the single quote, which is written by closing, escaping and
// reopening: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

}  // namespace tmux_test

using namespace tmux_test;

namespace {

// The tmux server of this test program: started once, by the first test
// that needs it, and ended with the program. Every test has a session of
// its own on it.
struct SharedServer {
  // Set before the first try, so that a server that failed to start is not tried again by every
  // later test.
  bool tried = false;
  bool running = false;
  std::string base;     // the temporary directory of its socket
  std::string socket;
  std::string failure;  // why it could not start: what tmux said
  int sessions = 0;     // sessions made so far, for their names
  int pid = 0;          // known once a session runs
};

SharedServer& Server() {
  static SharedServer server;
  return server;
}

// A socket of its own and an empty configuration keep the user's tmux server and settings out of
// the tests.
std::vector<std::string> ServerCommand(const std::string& socket, std::vector<std::string> arguments) {
  std::vector<std::string> argv = {"tmux", "-S", socket, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

void StopServer() {
  SharedServer& server = Server();
  if (server.running && RunCommand(ServerCommand(server.socket, {"kill-server"})) != 0 && server.pid > 0)
    kill(server.pid, SIGTERM);  // the socket is gone but the server is not
  server.running = false;
  // The directory is removed even if no server ever ran, since it is made before the first try.
  if (!server.base.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(server.base, ec);
  }
}

// Starts the server, once more if the first try fails (a loaded machine
// has been seen to lose one); tmux's own words are kept for the failure.
bool StartServer() {
  SharedServer& server = Server();
  if (server.tried) return server.running;
  server.tried = true;
  std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-tmux-server-XXXXXX";
  // mkdtemp replaces the X's in place, so base holds the real name only after this call.
  if (mkdtemp(base.data()) == nullptr) {
    server.failure = std::string("cannot create a temporary directory: ") + std::strerror(errno);
    return false;
  }
  server.base = base;
  server.socket = base + "/tmux.socket";
  // Should this test program die without ending the server (killed at a
  // timeout), the server ends itself a second later.
  const std::string watchdog = "while kill -0 " + std::to_string(getpid()) +
                               " 2>/dev/null; do sleep 1; done; tmux -S " + ShellQuote(server.socket) +
                               " kill-server";
  for (int attempt = 1; attempt <= 2 && !server.running; ++attempt) {
    std::string errors;
    // With exit-empty off the server stays up between tests, when it has no session. With the
    // status line off the pane gets all 25 rows of its window.
    const int status = RunCommand(ServerCommand(server.socket,
                                                {"start-server", ";",
                                                 "set", "-g", "exit-empty", "off", ";",
                                                 "set", "-gq", "allow-passthrough", "on", ";",  // -q: older tmux lacks it
                                                 "set", "-g", "remain-on-exit", "on", ";",
                                                 "set", "-g", "status", "off", ";",
                                                 "run-shell", "-b", watchdog}),
                                  nullptr, &errors);
    // A successful start command is not taken as enough: the server also has to answer a second
    // command.
    if (status == 0 && RunCommand(ServerCommand(server.socket, {"list-sessions"}), nullptr, &errors) == 0) {
      server.running = true;
    } else {
      server.failure += "try " + std::to_string(attempt) + ": exit status " + std::to_string(status) +
                        ", tmux said: " + errors + "\n";
      RunCommand(ServerCommand(server.socket, {"kill-server"}));  // whatever half started
    }
  }
  // Server() built its static object before this registration, so at exit StopServer runs before
  // that object is destroyed.
  std::atexit(StopServer);
  return server.running;
}

}  // namespace

void TmuxBooksTest::SetUp() {
  // Skipping leaves SetUp at once and the test body does not run. TearDown still does, which is
  // why it checks what has been set up.
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  // A server that cannot start fails the test here, before its body runs.
  ASSERT_TRUE(StartServer()) << "tmux could not start its server:\n" << Server().failure;
  socket_ = Server().socket;
  // The counter is never set back, so names do not repeat on the shared server: zv1, zv2 and so
  // on.
  session_ = "zv" + std::to_string(++Server().sessions);
  std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-tmux-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr) << "cannot create a temporary directory";
  base_ = base;
  dir_ = base_ + "/books";
  std::filesystem::create_directory(dir_);
  LayOutBooks(dir_);
}

void TmuxBooksTest::TearDown() {
  if (sessionStarted_) RunCommand(Tmux({"kill-session", "-t", session_}));
  sessionStarted_ = false;
  if (!base_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
}

// Used for the pane's directory and for each headless replay, so that both runs start from the
// same files. Whatever is added for one is thereby there for the other.
void TmuxBooksTest::LayOutBooks(const std::string& dir) const {
  CopyProgram(START_BIN, dir + "/START.EXE");
  CopyProgram(ZORVIK_BIN, dir + "/ZORVIK.EXE");
  std::error_code ec;
  std::filesystem::copy_file(ZORVIK_BUILD_DIR "/help/HELP.DOC", dir + "/HELP.DOC",
                             std::filesystem::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << "HELP.DOC is not built: " << ec.message();
  std::filesystem::create_directory(dir + "/A");
  std::filesystem::create_directory(dir + "/B");
}

std::vector<std::string> TmuxBooksTest::Tmux(std::vector<std::string> arguments) const {
  return ServerCommand(socket_, std::move(arguments));
}

void TmuxBooksTest::StartProgram(const std::string& program, const std::string& term,
                                 const std::string& arguments) {
  // The pane runs this script. It compares the terminal modes from before and after the program,
  // prints the lines that WaitForProgramEnd and the tests look for, then sleeps so that the pane
  // stays readable. The date has to be the one ExpectSameAsHeadless passes, and the printer file
  // the one PrinterBytes reads.
  const std::string command =
      "cd " + ShellQuote(dir_) + " || exit 120\n" +
      "saved=$(stty -g)\n"
      "env -u ZORVIK_DIR -u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B -u ZORVIK_MONO TERM=" + term +
      " ZORVIK_DATE=2024-03-15 ZORVIK_PRINTER=" + ShellQuote(dir_ + "/printer.prn") + " " + program +
      " " + arguments + "\n" +
      "status=$?\n"
      "[ \"$(stty -g)\" = \"$saved\" ] && echo 'terminal modes restored'\n"
      "echo \"program ended with status $status\"\n"
      "exec sleep 3600\n";
  sessionStarted_ = true;  // from here on TearDown ends whatever started
  std::string errors;
  // The terminal type is set in the same command, ahead of new-session, because a new pane takes
  // the value in force when it is made.
  const int status = RunCommand(Tmux({"set", "-g", "default-terminal", term, ";",
                                      "new-session", "-d", "-s", session_, "-x", "80", "-y", "25",
                                      "-c", dir_, command}),
                                nullptr, &errors);
  ASSERT_EQ(status, 0) << "tmux could not start a session: " << errors;
  std::string colours;
  // LookOfAttribute needs the number of colours to know whether bright shows as a colour of its
  // own or as bold.
  if (RunCommand({"tput", "-T", term, "colors"}, &colours) == 0) colours_ = std::atoi(colours.c_str());
  panePid_ = std::atoi(PaneFormat("#{pane_pid}").c_str());
  // Kept for StopServer, which falls back on a signal if the socket no longer answers. The server
  // is shared, so asking once is enough.
  if (Server().pid == 0) Server().pid = std::atoi(PaneFormat("#{pid}").c_str());
}

int TmuxBooksTest::ProgramPid() const {
  // The pane's shell runs START.EXE, which runs ZORVIK.EXE: the program is
  // the newest process at the end of that chain.
  int pid = panePid_;
  // Each round goes one process down, and the first without a child is the answer. The limit of 8
  // keeps the walk finite while processes come and go.
  for (int depth = 0; depth < 8 && pid > 0; ++depth) {
    int child = 0;
    const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    // Not every kernel offers this list. Without it, the scan of /proc below finds the children by
    // their parent's number.
    if (std::filesystem::exists(children)) {
      std::istringstream list(ReadFile(children));
      for (int c = 0; list >> c;) child = std::max(child, c);
      if (child == 0) return pid;
      pid = child;
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = ReadFile(entry.path().string() + "/stat");
      // The command name stands in parentheses and may itself hold spaces or a ')', so the fields
      // are counted from the last one: "812 (a b) S 640" gives state S and parent 640.
      const size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      int parent = 0;
      char state = 0;
      if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
      if (parent == pid) child = std::max(child, std::atoi(name.c_str()));
    }
    if (child == 0) return pid;
    pid = child;
  }
  return pid;
}

// Tells from /proc whether the program sleeps waiting for input. A process that is gone counts as
// waiting, so that callers do not sit out their time limit for it.
bool TmuxBooksTest::ProgramWaits() const {
  const int pid = ProgramPid();
  if (pid <= 0) return true;
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return true;  // gone
  if (stat[close + 2] != 'S') return false;  // running, or in a disk wait
  const std::string wchan = ReadFile("/proc/" + std::to_string(pid) + "/wchan");
  if (wchan.empty() || wchan == "0") return true;  // the kernel does not say: sleeping will do
  // Only a sleep in poll or select counts as waiting for a key; a sleep elsewhere in the kernel
  // does not.
  return wchan.find("poll") != std::string::npos || wchan.find("select") != std::string::npos;
}

void TmuxBooksTest::WaitForProgramToWait() {
  if (HasFatalFailure()) return;  // no session, or the test is over: no wait
  // Twice in a row, a little apart, so that a passing sleep does not count.
  int seen = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (seen < 2) {
    // One busy look starts the count again: waiting, busy, waiting, waiting counts 1, 0, 1, 2.
    seen = ProgramWaits() ? seen + 1 : 0;
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "the program never came to wait for a key" << ScreenDump();
      return;
    }
    if (seen < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Waits once, then sends all the keys in one go, so later keys may arrive while the program still
// handles the first. Each is recorded for the replay in the order sent.
void TmuxBooksTest::Press(std::initializer_list<std::string_view> keys) {
  WaitForProgramToWait();
  std::vector<std::string> args = {"send-keys", "-t", session_};
  for (std::string_view key : keys) {
    args.emplace_back(key);
    script_.push_back(ScriptToken(key));
  }
  EXPECT_EQ(RunCommand(Tmux(args)), 0) << "send-keys failed";
}

void TmuxBooksTest::Type(std::string_view utf8) {
  WaitForProgramToWait();
  // With -l tmux takes the text literally; without it a word such as "Enter" would be pressed as a
  // key.
  EXPECT_EQ(RunCommand(Tmux({"send-keys", "-t", session_, "-l", std::string(utf8)})), 0) << "send-keys failed";
  script_.push_back(ScriptText(utf8));
}

// Keeps trailing blanks (-N) and colours (-e), both needed for the cell comparison. If tmux fails,
// the previous screen stays. The reference is to the fixture's one screen, which the next capture
// overwrites.
const PaneScreen& TmuxBooksTest::Capture() {
  std::string out;
  if (RunCommand(Tmux({"capture-pane", "-p", "-N", "-e", "-t", session_}), &out) == 0)
    screen_ = ParseCapture(out, kPaneColumns);
  return screen_;
}

bool TmuxBooksTest::WaitUntil(const std::function<bool(const PaneScreen&)>& done, int timeoutMs) {
  if (HasFatalFailure()) return done(Capture());  // no session, or the test is over: no wait
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The condition is tried before the clock is looked at, so there is at least one capture. The
    // last one stays in screen_, where callers read on after the wait.
    if (done(Capture())) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

bool TmuxBooksTest::WaitForText(std::string_view text, int timeoutMs) {
  return WaitUntil([&](const PaneScreen& s) { return RowOf(s, text) > 0; }, timeoutMs);
}

// Text that has not appeared yet also counts as gone, so a test should have seen it before waiting
// for it to go.
bool TmuxBooksTest::WaitForTextGone(std::string_view text, int timeoutMs) {
  return WaitUntil([&](const PaneScreen& s) { return RowOf(s, text) == 0; }, timeoutMs);
}

std::string TmuxBooksTest::PaneFormat(const std::string& format) const {
  std::string out;
  RunCommand(Tmux({"display-message", "-p", "-t", session_, format}), &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // The line end is stripped so that tests can compare with plain values such as "0". A failed
  // command gives an empty string.
  return out;
}

void TmuxBooksTest::ResizePane(int columns, int rows) {
  // The window is resized because its single pane fills it, so the pane follows to the same size.
  EXPECT_EQ(RunCommand(Tmux({"resize-window", "-t", session_, "-x", std::to_string(columns), "-y",
                             std::to_string(rows)})),
            0);
}

int TmuxBooksTest::WaitForProgramEnd() {
  constexpr std::string_view kEnded = "program ended with status ";
  if (!WaitForText(kEnded)) return -1;
  const std::string row = RowText(screen_, RowOf(screen_, kEnded));
  // atoi stops at the blanks that fill the row: "program ended with status 130" followed by blanks
  // gives 130. The -1 above means the line never appeared.
  return std::atoi(row.c_str() + row.find(kEnded) + kEnded.size());
}

std::string TmuxBooksTest::PrinterBytes() const { return ReadFile(BooksPath("printer.prn")); }

// Replays every key since StartProgram through the headless program and compares its last screen
// with the pane. The replay begins anew on each call, so it costs more the later it stands in a
// test.
void TmuxBooksTest::ExpectSameAsHeadless(const std::string& what) {
  // A fresh books directory like the pane's at its start.
  const std::string replay = base_ + "/replay";
  std::error_code ec;
  std::filesystem::remove_all(replay, ec);
  std::filesystem::create_directory(replay);
  LayOutBooks(replay);
  std::string keys;
  for (const std::string& token : script_) {
    ASSERT_FALSE(token.empty()) << what << ": a key was pressed that has no key-script token";
    keys += token + "\n";
  }
  ASSERT_TRUE(WriteFile(replay + "/keys.txt", keys));
  const int status = RunCommand({"env", "-u", "ZORVIK_DIR", "-u", "ZORVIK_DATE", "-u", "ZORVIK_PRINTER",
                                 "-u", "ZORVIK_DRIVE_A", "-u", "ZORVIK_DRIVE_B", "-u", "ZORVIK_MONO",
                                 ZORVIK_BIN, "-C", replay, "--keys", replay + "/keys.txt", "--screen",
                                 replay + "/screens.txt", "--attrs", "--date", "2024-03-15",
                                 "--printer", replay + "/printer.prn"});
  // The script stops where the pane is now, so the replay must run out of keys while the program
  // still waits for one. Any other status means the two runs went different ways.
  ASSERT_EQ(status, 3) << what << ": the headless replay did not end waiting for a key\n" << keys;
  // The final screen: the last 25 text lines and 25 attribute lines.
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(replay + "/screens.txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 50u) << what;
  // Of 150 lines, for example, 100 to 124 (from 0) are the text and 125 to 149 the attributes of
  // the same rows.
  const size_t first = lines.size() - 50;

  std::vector<std::vector<std::string>> glyphs;
  std::vector<std::vector<PaneCell>> looks;
  for (int r = 0; r < kPaneRows; ++r) {
    glyphs.push_back(Glyphs(lines[first + static_cast<size_t>(r)]));
    const std::string& attrs = lines[first + 25 + static_cast<size_t>(r)];
    ASSERT_EQ(glyphs.back().size(), 80u) << what;
    // Each cell has two hex digits, so column c (from 0) is read at 2 * c: column 3 takes digits 6
    // and 7.
    ASSERT_EQ(attrs.size(), 160u) << what;
    looks.emplace_back();
    for (size_t c = 0; c < 80; ++c)
      looks.back().push_back(
          LookOfAttribute(static_cast<uint8_t>(std::stoi(attrs.substr(c * 2, 2), nullptr, 16)), colours_));
  }
  // Differences of a pane from the headless screen: their count, and the
  // first ones described.
  std::string differences;
  auto differ = [&](const PaneScreen& pane) {
    // Cleared on each call, so the notes describe the last capture only and not every try of the
    // wait below.
    differences.clear();
    int count = 0;
    for (int r = 1; r <= kPaneRows; ++r) {
      for (int c = 1; c <= kPaneColumns; ++c) {
        const PaneCell& want = looks[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
        const std::string& glyph = glyphs[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
        const PaneCell got = CellAt(pane, r, c);
        // An empty glyph, as in cells that were filled up or lie outside the pane, equals a blank.
        const bool sameGlyph = got.glyph == glyph || (glyph == " " && got.glyph.empty());
        // A PC attribute has no bit for underline or reverse, so a pane cell showing either is a
        // difference.
        const bool sameLook = got.foreground == want.foreground && got.background == want.background &&
                              got.blink == want.blink && got.bold == want.bold && !got.underline &&
                              !got.reverse;
        if (sameGlyph && sameLook) continue;
        // All differing cells are counted but only the first 12 described, which keeps the failure
        // message short.
        if (++count <= 12) {
          std::ostringstream note;
          note << "  row " << r << " column " << c << ": pane '" << got.glyph << "' fg " << got.foreground
               << " bg " << got.background << (got.blink ? " blink" : "") << (got.bold ? " bold" : "")
               << (got.reverse ? " reverse" : "") << "; headless '" << glyph << "' fg "
               << want.foreground << " bg " << want.background << (want.blink ? " blink" : "")
               << (want.bold ? " bold" : "") << "\n";
          differences += note.str();
        }
      }
    }
    return count;
  };
  // The terminal may still be taking in the last update: a few seconds.
  WaitForProgramToWait();
  int count = 0;
  // The condition stores its count, so after a timeout count, differences and screen_ all belong
  // to the same last capture.
  WaitUntil([&](const PaneScreen& pane) { return (count = differ(pane)) == 0; }, 5000);
  std::string headlessText;
  for (int r = 0; r < kPaneRows; ++r) headlessText += lines[first + static_cast<size_t>(r)] + "\n";
  EXPECT_EQ(count, 0) << what << ": the pane differs from the headless screen in " << count
                      << " cells\n" << differences << "pane:\n" << ScreenText(screen_) << "headless:\n"
                      << headlessText;
}
