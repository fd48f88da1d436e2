#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the user's guide (docs/guide/*.png) again: every key
# script in docs/guide/keys runs headless on books of its own, and the
# screen it dumps is drawn as a PNG (scripts/screen-png); the charts come
# from zorvik-chart. The books: "# books: new" in a key script starts from an
# empty folder, "# books: household" from a made-up household's books
# (bench/make-books), today 10 June 2025.
#   scripts/make-screenshots.sh [BUILD_DIR]     (default: build/test-normal)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-}" in
  -h|--help) sed -n '3,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
esac
build="$(cd "${1:-$root/build/test-normal}" && pwd)"
out=$root/docs/guide
today=2025-06-10

cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
  --target zorvik start help_doc zorvik-chart zorvik-print make-books screen-png >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-shots-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

household=$scratch/household
"$build/bench/make-books" --today "$today" --transactions 6000 "$household" >/dev/null

for keys in "$root"/docs/guide/keys/*.keys; do
  name=$(basename "$keys" .keys)
  books=$scratch/books-$name
  case $(sed -n 's/^# books: //p' "$keys") in
    new) ;;
    household) cp -r "$household" "$books" ;;
    *) echo "make-screenshots: $keys says neither '# books: new' nor '# books: household'" >&2; exit 1 ;;
  esac
  status=0
  HOME=$scratch ZORVIK_DIR= "$build/zorvik-command" --keys "$keys" --screen "$scratch/$name.txt" --attrs \
    --date "$today" --printer off -C "$books" >/dev/null 2>"$scratch/err" || status=$?
  # 3: the script ends with the screen that was wanted, the program still running.
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    echo "make-screenshots: $name ended with status $status: $(cat "$scratch/err")" >&2
    exit 1
  fi
  "$build/scripts/screen-png/screen-png" "$scratch/$name.txt" "$out/$name.png" 1
  echo "$out/$name.png"
done

chart() {  # chart NAME KIND [OPTION]...
  local name=$1
  shift
  "$build/zorvik-chart" "$@" -C "$household" --date "$today" -o "$out/$name.png"
  echo "$out/$name.png"
}
chart chart-months months --from 2024-07 --to 2025-05
chart chart-categories categories --from 2025-01 --to 2025-05

# The expense graph as the printer prints it (Alt+P), turned into a PDF by
# zorvik-print; the picture is the top of its first page.
printed=$scratch/graph-printout
cp -r "$household" "$printed"
printf 'F9 Alt+P Esc Esc "F"\n' >"$scratch/graph-printout.keys"
HOME=$scratch ZORVIK_DIR= "$build/zorvik-command" --keys "$scratch/graph-printout.keys" --date "$today" \
  --printer "$scratch/graph-printout.prn" -C "$printed" >/dev/null
"$build/zorvik-print" -o "$scratch/graph-printout.pdf" "$scratch/graph-printout.prn"
pdftoppm -r 90 -f 1 -l 1 -W 744 -H 450 -singlefile -png "$scratch/graph-printout.pdf" "$out/graph-printout"
echo "$out/graph-printout.png"
