// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-chart on twenty years of books (bench/make-books: 65,535
// transactions over 241 months, 60 categories, every past month stored):
// each kind of chart in each format, index-linked and nominal side by side
// (--both), from reading the books to the file written. In-process, so the
// figures leave out the start of the process (the font configuration is
// loaded once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/household_books.h"
#include "tools/chart/chart_command.h"

namespace {

const std::string& Books() {
  static const std::string dir = [] {
    char name[] = "/tmp/zorvik-chart-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) return std::string();
    HouseholdSpec plan;  // today 2025-06-15, the books from 2005-06
    std::string error;
    if (!MakeHouseholdBooks(plan, name, error)) {
      std::fprintf(stderr, "make books: %s\n", error.c_str());
      return std::string();
    }
    return std::string(name);
  }();
  return dir;
}

void Chart(benchmark::State& state, const std::string& request) {
  const std::string& books = Books();
  if (books.empty()) {
    state.SkipWithError("no books");
    return;
  }
  std::vector<std::string> args;
  std::istringstream words(request + " --both --date 2025-06-15 -C " + books);
  for (std::string w; words >> w;) args.push_back(w);
  std::FILE* null = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (RunChartCommand(args, null, stderr) != 0) state.SkipWithError("zorvik-chart failed");
  }
  std::fclose(null);
  const std::string out = request.substr(request.rfind(' ') + 1);
  if (out.find('.') != std::string::npos)
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}

void Register() {
  for (const char* kind : {"months", "years", "categories", "category 17", "index"}) {
    std::string name = kind;
    for (char& c : name)
      if (c == ' ') c = '_';
    for (const char* format : {"pdf", "png", "svg"}) {
      const std::string request = std::string(kind) + " -o /tmp/zorvik-chart-bench-" + name + "." + format;
      benchmark::RegisterBenchmark(("Chart/" + name + "/" + format).c_str(),
                                   [request](benchmark::State& s) { Chart(s, request); })
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("Chart/" + name + "/data").c_str(),
                                 [kind](benchmark::State& s) { Chart(s, std::string(kind) + " --data"); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Books());
  return 0;
}
