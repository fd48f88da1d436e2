#include "tools/import/run_import.h"

int main(int argc, char** argv) { return RunImport(argc, argv); }
