#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs the whole test suite twice: a normal build and
# an address + undefined-behaviour sanitizer build, both with warnings as
# errors (ZORVIK_WERROR); then the Debian package made from the normal build,
# installed and tried (scripts/package-test.sh), and a short run of every
# fuzz target (scripts/fuzz-smoke.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
for variant in normal sanitize; do
  dir=build/test-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_WERROR=ON)
  [ "$variant" = sanitize ] && flags+=(-DZORVIK_SANITIZE=ON -DZORVIK_BENCH=OFF)
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
echo "== the Debian package"
./scripts/package-test.sh build/test-normal
./scripts/fuzz-smoke.sh
