#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds ZORVIK, lays out the books directory and starts it in this terminal.
#   ./run.sh [OPTION]... [DIR]    DIR as for the zorvik command; the options are
#                                 those of the zorvik command (zorvik --help)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
case "${1:-}" in
  -h|--help) sed -n '3,5s/^# \{0,1\}//p' "$0"; exit 0 ;;
esac

"$here/scripts/install-deps.sh"

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# The zorvik command of an installed system, made for this build: it lays
# out DIR (START.EXE keeps its date stamp, the data files are left alone)
# and starts START.EXE there.
exec "$build/zorvik-command" "$@"
