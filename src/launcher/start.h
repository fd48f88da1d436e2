// The launcher START: shows its title box and runs ZORVIK.EXE.
#pragma once

// Runs the launcher; returns its exit code.
int RunStart();
