// SPDX-License-Identifier: GPL-3.0-or-later
// Several file steps made to fail in one operation (the file seam fails one
// step at a time): each planned fault is the n-th step of its kind on one
// DOS name, counted from ArmFaults.
#pragma once

#include <string>
#include <vector>

#include "platform/file_seam.h"

namespace fault_plan {

struct Fault {
  FileStep step = FileStep::Any;
  std::string name;  // the DOS name as the program gives it; "" for any file
  int n = 1;         // the n-th matching step fails
  int code = 0;      // with this I/O result
  bool writesOnly = false;  // count only the steps that write (a create, erase, rename, stamp...)
};

// Arms the faults (replacing any armed before, and any step observer).
void ArmFaults(std::vector<Fault> faults);
// How many of the armed faults have failed their step.
int FaultsFired();
// Switches the plan off.
void DisarmFaults();

}  // namespace fault_plan
