#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tree as another version and checks that every text that shows
# the version, and everything packed with it, says that version: the
# programs' --version, the launcher's title box, the manual pages, the
# changelog and the package. The programs are built without optimisation
# and without the tests.
#   other_version.sh SOURCE_DIR SCRATCH_DIR [COMPILER_LAUNCHER]
set -euo pipefail
source_dir=$1
build=$2
launcher=${3:-}
version=1.10

failed=0
fail() { failed=$((failed + 1)); echo "FAILED: $*" >&2; }

rm -rf "$build"
cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
      -DZORVIK_VERSION_OVERRIDE=$version -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF \
      ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; exit 1; }

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
programs=(zorvik start zorvik-print zorvik-export zorvik-import zorvik-chart)
if ! make -C "$build" -j"$jobs" "${programs[@]}" man_pages changelog >>"$build.log" 2>&1; then
  tail -n 40 "$build.log" >&2
  echo "FAILED: the build as version $version" >&2
  exit 1
fi

expect() {  # expect WHAT GOT WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', not '$3'"
}
for program in "${programs[@]}"; do
  said=$("$build/$program" --version) || fail "$program --version"
  [[ $said =~ (^|[^0-9.])${version//./\\.}([^0-9.]|$) ]] || fail "$program --version says '$said', not $version"
done

# The launcher's title box, drawn in a folder without the program.
scratch=$build/run
mkdir -p "$scratch"
: >"$scratch/keys"
"$build/start" -C "$scratch" --keys "$scratch/keys" --screen "$scratch/screen.txt" >/dev/null 2>&1 || true
row=$(sed -n 2p "$scratch/screen.txt")
box_row="║ ZORVIK הסרג $version       ║"  # 1.10 and seven blanks fill the 26 columns
[[ $row == "$box_row"* ]] || fail "the title box's version row: '$row', not '$box_row'"

for page in "$build"/man/*.gz; do
  grep -q "^\.TH .* \"ZORVIK $version\" " <(gzip -dc "$page") ||
    fail "$(basename "$page") does not carry version $version"
done
[ -n "$(ls "$build"/man/*.gz)" ] || fail "no manual pages were made"
expect "the changelog's newest entry" "$(gzip -dc "$build/packaging/changelog.gz" | head -n 1)" \
  "zorvik ($version) unstable; urgency=medium"
grep -q "^set(CPACK_PACKAGE_VERSION \"$version\")" "$build/CPackConfig.cmake" ||
  fail "the package is not version $version"

rm -rf "$build" "$build.log"
[ "$failed" -eq 0 ]
