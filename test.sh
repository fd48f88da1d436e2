#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs the whole test suite twice: a normal build
# (GCC) and an address + undefined-behaviour sanitizer build (clang, which
# also builds the fuzz targets), both with warnings as errors
# (ZORVIK_WERROR); then the Debian package made from the normal build,
# installed and tried (scripts/package-test.sh), and a short run of every
# fuzz target of the sanitizer build (scripts/fuzz-smoke.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
# The tests' temporary books on a memory file system when it has room
# (the tests of durability and full disks keep TMPDIR: tests/CMakeLists.txt).
test_tmpdir=
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
   [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge $((4 * 1024 * 1024)) ]; then
  test_tmpdir=/dev/shm/zorvik-tests-$(id -u)
  mkdir -p "$test_tmpdir"
fi
for variant in normal sanitize; do
  dir=build/test-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_WERROR=ON "-DZORVIK_TEST_TMPDIR=$test_tmpdir")
  if [ "$variant" = sanitize ]; then
    flags+=(-DCMAKE_CXX_COMPILER=clang++ -DZORVIK_SANITIZE=ON -DZORVIK_FUZZ=ON -DZORVIK_BENCH=OFF)
    # A directory configured with another compiler starts afresh (cmake
    # would drop the options above when it changes the compiler).
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
  fi
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
echo "== the Debian package"
./scripts/package-test.sh build/test-normal
FUZZ_BUILD_DIR=build/test-sanitize ./scripts/fuzz-smoke.sh
