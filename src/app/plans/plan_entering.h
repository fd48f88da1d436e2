// SPDX-License-Identifier: GPL-3.0-or-later
// Entering what is due, with the one message that says what entered.
#pragma once

#include <string>

#include "core/store/enter_plans.h"

// The message's line of one transaction that entered (76 characters).
std::string EnteredLine(const EnteredPlan& plan);

// Shows what entered (a window listing them, until a key), that MOVE.DAT
// is full, or the I/O error; nothing when nothing entered or failed.
void ShowPlanEntering(const PlanEntering& entering);

// EnterDuePlans and its message.
void EnterDuePlansAndTell();
