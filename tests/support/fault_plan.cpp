// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fault_plan.h"

#include <algorithm>
#include <cctype>

namespace fault_plan {
namespace {

struct Armed {
  Fault fault;
  int seen = 0;
  bool fired = false;
};

std::vector<Armed> gArmed;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Runs before the seam counts the step: a fault due now is injected as the
// very next step of its kind, which is this one.
void Observe(FileStep kind, std::string_view dosName, bool writing) {
  Armed* due = nullptr;
  for (Armed& a : gArmed) {
    if (a.fired) continue;
    if (a.fault.step != FileStep::Any && a.fault.step != kind) continue;
    if (!a.fault.name.empty() && !SameName(a.fault.name, dosName)) continue;
    if (a.fault.writesOnly && !writing) continue;
    if (++a.seen == a.fault.n && !due) due = &a;
  }
  if (!due) return;
  due->fired = true;
  InjectFileFault(due->fault.step, 1, due->fault.code);
}

}  // namespace

void ArmFaults(std::vector<Fault> faults) {
  gArmed.clear();
  for (Fault& f : faults) gArmed.push_back({std::move(f)});
  InjectFileFault(FileStep::Any, 0, 0);
  SetFileStepObserver(Observe);
}

int FaultsFired() {
  return static_cast<int>(std::count_if(gArmed.begin(), gArmed.end(), [](const Armed& a) { return a.fired; }));
}

void DisarmFaults() {
  gArmed.clear();
  SetFileStepObserver(nullptr);
  InjectFileFault(FileStep::Any, 0, 0);
}

}  // namespace fault_plan
