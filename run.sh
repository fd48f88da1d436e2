#!/usr/bin/env bash
# Builds ZORVIK, lays out the books directory and starts it in this terminal.
#   ./run.sh [DIR]      DIR defaults to ~/zorvik
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
case "${1:-}" in
  -h|--help) sed -n '2,3s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "run.sh: unknown option $1 (usage: ./run.sh [DIR])" >&2; exit 2 ;;
esac
books="${1:-$HOME/zorvik}"

"$here/scripts/install-deps.sh"

build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

mkdir -p "$books" "$books/A" "$books/B"
books="$(cd "$books" && pwd)"

# Installs a program file. The date stamp of START.EXE is the date of the
# last backup, so a program that is already there keeps its date.
install_program() {
  local from="$1" to="$books/$2"
  local tmp="$to.new"
  cp "$from" "$tmp"
  chmod 755 "$tmp"
  [ -e "$to" ] && touch -r "$to" "$tmp"
  mv -f "$tmp" "$to"
}
install_program "$build/start" START.EXE
install_program "$build/zorvik" ZORVIK.EXE
if [ -f "$build/help/HELP.DOC" ]; then
  cp "$build/help/HELP.DOC" "$books/HELP.DOC"
fi

cd "$books"
exec "$books/START.EXE" -C "$books"
