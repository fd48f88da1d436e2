#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each one for a short while from its seed corpus in
# fuzz/corpus/<target>/. A crash, sanitizer report, hang or broken check
# fails the run; the input that did it is kept in <build>/artifacts/.
#
#   scripts/fuzz-smoke.sh                       every target, 20 s each
#   FUZZ_SECONDS=3600 scripts/fuzz-smoke.sh whole_program_fuzz
#   FUZZ_KEEP_CORPUS=1 ...                      keep what was found (<build>/corpus/)
#   FUZZ_BUILD_DIR=build/test-sanitize ...      the targets of that build (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
dir=${FUZZ_BUILD_DIR:-build/fuzz}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(data_files_fuzz parse_real_fuzz help_viewer_fuzz key_script_fuzz whole_program_fuzz terminfo_fuzz
  journal_fuzz statement_files_fuzz)

if ! command -v clang++ >/dev/null; then
  echo "fuzz smoke: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# A build directory that has the fuzz targets already (./test.sh's sanitizer
# build, made with clang) is used as it is; otherwise one is made.
if [ -f "$dir/fuzz/cmake_install.cmake" ]; then
  echo "== fuzz targets of $dir"
else
  echo "== fuzz build"
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVIK_FUZZ=ON -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$dir/artifacts" "$dir/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
status=0
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  extra=()
  [ "$t" = whole_program_fuzz ] && extra+=(-max_len=600 -len_control=0)
  log="$dir/$t.log"
  echo "== fuzz $t (${seconds} s)"
  if "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
      -artifact_prefix="$dir/artifacts/$t-" -print_final_stats=1 "${extra[@]}" \
      "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" | tr '\n' ' '
    echo
  else
    echo "fuzz smoke: $t failed; the end of $log:" >&2
    tail -40 "$log" >&2
    status=1
  fi
  if [ -n "${FUZZ_KEEP_CORPUS:-}" ]; then
    mkdir -p "$dir/corpus/$t"
    cp -n "$work"/* "$dir/corpus/$t/" 2>/dev/null || true
  fi
  rm -rf "$work"
done
exit $status
