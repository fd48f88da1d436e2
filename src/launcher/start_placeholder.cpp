// PLACEHOLDER until the launcher is written: delete this file when RunStart
// gets its real definition. Runs ZORVIK.EXE and ends.
#include "launcher/start.h"
#include "platform/program_exec.h"

int RunStart() {
  ExecProgram("ZORVIK.EXE");
  return 0;
}
