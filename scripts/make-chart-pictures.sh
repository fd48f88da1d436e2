#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a PNG of every kind of chart over 1, 12, 60 and 240 months of a
# made-up household's books, into docs/charts/, to look at after a change of
# the drawing.
#   scripts/make-chart-pictures.sh [BUILD_DIR]   (default build/test-normal)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/test-normal}
chart=$build/zorvik-chart
make_books=$build/bench/make-books
for tool in "$chart" "$make_books"; do
  [ -x "$tool" ] || { echo "make-chart-pictures: $tool is not built" >&2; exit 1; }
done
books=$(mktemp -d)
trap 'rm -rf "$books"' EXIT
"$make_books" --today 2025-06-15 --transactions 20000 "$books" >/dev/null
out=$here/docs/charts
mkdir -p "$out"
# Ranges ending in May 2025, the last month with an index value.
for months in 1 12 60 240; do
  case $months in
    1) from=2025-05 ;;
    12) from=2024-06 ;;
    60) from=2020-06 ;;
    240) from=2005-06 ;;
  esac
  for kind in months years categories "category 17" index; do
    name=$(echo "$kind" | tr ' ' '-')-$months
    "$chart" $kind -C "$books" --date 2025-06-15 --from "$from" --to 2025-05 -o "$out/$name.png"
  done
done
ls -l "$out"
