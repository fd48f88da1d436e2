// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on generated books, driven by keys from the input:
// RunZorvik in-process on the headless front end. After the keys, rounds of
// Esc Esc Esc f lead out of any screen and answer yes to leaving; a program
// that still wants keys after those is stuck, which stops the fuzzer.
//
// Checks after the run: the data files are whole, OBJTINDEX.DAT is in step
// with MOVE.DAT, INDEX.DAT has its 241 records, and the stored sums of every
// past month are a recount of MOVE.DAT.
//
// Input: byte 0 picks the books (bits 0..1), whether START.EXE is there
// (bit 2), a monochrome display (bit 3), no printer (bit 4: the user gives
// up waiting for it with Esc) and a missing drive A: (bit 5); every further
// byte is one key.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/zorvik.h"
#include "fuzz_books.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "support/books_generator.h"
#include "support/random_keys.h"

namespace {

constexpr size_t kMaxKeys = 3000;
constexpr int kDrainRounds = 40;

const GeneratedBooks& Books(int variant) {
  static const std::vector<GeneratedBooks> books = [] {
    std::vector<GeneratedBooks> out;
    for (int v = 0; v < 4; ++v) {
      BooksSpec plan;
      plan.seed = 100 + v;
      plan.todayYear = kFuzzYear;
      plan.todayMonth = kFuzzMonth;
      plan.todayDay = kFuzzDay;
      plan.baseYear = 2023;
      plan.baseMonth = v == 3 ? 3 : 1;
      plan.transactions = v == 0 ? 20 : v == 1 ? 150 : 80;  // 20: the introduction shows
      plan.storedMonths = v == 2 ? 0 : -1;                   // 0: start-up stores them
      plan.balance = v != 2;
      plan.namedCategories = v == 3 ? 100 : 25;
      out.push_back(GenerateBooks(plan));
    }
    return out;
  }();
  return books[static_cast<size_t>(variant) & 3];
}

const std::string& HelpDoc() {
  static const std::string text = [] {
    std::ifstream in(ZORVIK_HELP_DOC, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

// With no printer, a printout waits, showing its message once a second,
// until the user gives up with Esc; that wait polls for the key without ever
// blocking, so the keys of the script do not reach it. The user here gives
// up after five seconds of such waiting.
const FrontEnd* gHeadless = nullptr;
FrontEnd gPatient;
uint64_t gReadsSeen = 0;
int gIdleSeconds = 0;

void DelayThenGiveUp(uint32_t milliseconds) {
  gHeadless->delay(milliseconds);
  if (KeysRead() != gReadsSeen) {
    gReadsSeen = KeysRead();
    gIdleSeconds = 0;
    return;
  }
  gIdleSeconds += static_cast<int>(milliseconds / 1000);
  if (gIdleSeconds >= 5 && KeysWaiting() == 0) {
    PushKey(27, 0x01);
    gIdleSeconds = 0;
  }
}

void GiveUpOnThePrinter() {
  gHeadless = CurrentFrontEnd();
  gPatient = *gHeadless;
  gPatient.delay = DelayThenGiveUp;
  gReadsSeen = KeysRead();
  gIdleSeconds = 0;
  InstallFrontEnd(&gPatient);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxKeys + 1) return 0;
  const uint8_t setup = data[0];
  std::vector<ScriptKey> keys;
  for (size_t i = 1; i < size; ++i) keys.push_back(KeyOfByte(data[i]));

  ClearFuzzBooks();
  const std::string& dir = FuzzBooksDir();
  if (!WriteBooks(Books(setup & 3), dir)) FuzzFailure("cannot write the books");
  WriteFuzzFile("HELP.DOC", HelpDoc());
  WriteFuzzFile("ZORVIK.EXE", "ZORVIK");
  if (setup & 4) WriteFuzzFile("START.EXE", "START");

  StartFuzzRun(ScriptOfKeys(keys, kDrainRounds), 200);
  SetMonochromeAdapter((setup & 8) != 0);
  ResetVideo();
  if (setup & 16) {
    SetPrinterTarget("off");
    GiveUpOnThePrinter();
  }
  if (setup & 32) rmdir((dir + "/A").c_str());

  RunZorvik();

  if (setup & 32) mkdir((dir + "/A").c_str(), 0755);
  const bool ranOut = HeadlessKeysRanOut();
  EndFuzzRun();
  SetMonochromeAdapter(false);
  if (ranOut) FuzzFailure("the program still wanted keys after leading out of every screen");
  for (const std::string& fault : CheckBooks(dir, kFuzzYear, kFuzzMonth)) FuzzFailure(fault.c_str());
  return 0;
}
