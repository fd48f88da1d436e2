#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it. Builds the package (from BUILD_DIR
# as it is, else the release build of scripts/make-package.sh), checks it
# with lintian, unpacks it into a scratch root and there: the files, every
# command's --help and --version, every manual page, the desktop entry; the
# installed zorvik run headless in a fresh HOME (books folder laid out, help
# text found, a transaction entered), an upgrade to a newer build (programs
# brought up to date, START.EXE's date and the data kept), and a start in a
# real terminal through START.EXE (tmux).
#   scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
root_dir="$(cd "$(dirname "$0")/.." && pwd)"

for tool in dpkg-deb dpkg-shlibdeps readelf lintian mandoc man desktop-file-validate cmp gzip; do
  command -v "$tool" >/dev/null || { echo "package-test: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-package-XXXXXX")
socket=$scratch/tmux.sock
cleanup() {
  [ -S "$socket" ] && tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

passed=0
failed=0
section() { echo "== $1 (${SECONDS}s)"; }
ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*" >&2; }
differ() { ! cmp -s "$@"; }
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if "$@"; then ok; else fail "$what"; fi
}

# --- the package -------------------------------------------------------------
deb=$("$root_dir/scripts/make-package.sh" "$@")
version=$(dpkg-deb -f "$deb" Version)
section "package $deb"

section "lintian"
if lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2> >(grep -v 'root privileges' >&2); then
  ok
else
  fail "lintian reports errors or warnings on $deb"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  check "Depends names $lib (shlibdeps): $depends" grep -q "\b$lib\b" <<<"$depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/zorvik usr/bin/zorvik-print usr/libexec/zorvik/zorvik usr/libexec/zorvik/start \
         usr/share/zorvik/HELP.DOC usr/share/man/man1/zorvik.1.gz usr/share/man/man1/zorvik-print.1.gz \
         usr/share/applications/zorvik.desktop usr/share/icons/hicolor/scalable/apps/zorvik.svg \
         usr/share/doc/zorvik/copyright usr/share/doc/zorvik/changelog.gz usr/share/doc/zorvik/README.md \
         usr/share/doc/zorvik/guide.md usr/share/doc/zorvik/guide/expense.png; do
  check "the package holds /$f" test -f "$root/$f"
done

# The program and its launcher carry the C++ run-time in themselves and
# need only the C library: what Debian's libc6 holds (libc, its maths part
# libm, and the dynamic loader); the tools may link what they use.
only_libc() {  # only_libc PROGRAM: readelf names no other library it needs (printed if it does)
  local needed
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || return 1
  ! grep -vE '^(libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)$' <<<"$needed"
}
for program in start zorvik; do
  check "/usr/libexec/zorvik/$program needs only the C library (it needs the libraries above)" \
    only_libc "$root/usr/libexec/zorvik/$program"
done

check "the changelog's newest entry is version $version" \
  grep -q "^zorvik ($version) " <(gzip -dc "$root/usr/share/doc/zorvik/changelog.gz")

# Every command, this package's and the tools that come with it: a manual
# page, --help and --version.
run_clean() {  # a fresh HOME, no ZORVIK_ settings, the installed commands first on PATH
  env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 TERM=dumb "$@"
}
home=$scratch/home
mkdir -p "$home" "$scratch/work"
cd "$scratch/work"
for command in "$root"/usr/bin/*; do
  name=$(basename "$command")
  check "$name has a manual page" test -f "$root/usr/share/man/man1/$name.1.gz"
  check "$name --help" run_clean "$command" --help >/dev/null
  check "$name --version says $version" grep -q "\b$version\b" <(run_clean "$command" --version)
done
check "zorvik --version" test "$(run_clean zorvik --version)" = "ZORVIK $version"
check "zorvik --help names DIR" grep -q '^Usage: zorvik \[OPTION\]... \[--\] \[DIR\]' <(run_clean zorvik --help)

section "manual pages"
for page in "$root"/usr/share/man/man*/*.gz; do
  name=$(basename "$page")
  check "$name passes mandoc -T lint" mandoc -T lint -W warning "$page"
  if out=$(run_clean env MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.err") &&
     [ ! -s "$scratch/man.err" ] && grep -q '^SYNOPSIS' <<<"$out"; then
    ok
  else
    fail "man -l $name: $(cat "$scratch/man.err")"
  fi
done

section "desktop entry"
desktop=$root/usr/share/applications/zorvik.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
for line in 'Exec=zorvik' 'Icon=zorvik' 'Terminal=true' 'Categories=Office;Finance;' 'Name\[he\]=' 'Comment\[he\]='; do
  check "the desktop entry has $line" grep -q "^$line" "$desktop"
done

# --- a bad command line touches nothing --------------------------------------
section "runs"
books=$home/zorvik
expect_status() {  # expect_status STATUS WHAT COMMAND...
  local want=$1 what=$2 status=0
  shift 2
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  if [ "$status" -eq "$want" ]; then ok; else fail "$what: exit status $status, not $want: $(cat "$scratch/err")"; fi
}
expect_status 2 "zorvik --no-such-option" run_clean zorvik --no-such-option
check "a bad option gets one line" test "$(wc -l <"$scratch/err")" -eq 1
expect_status 2 "zorvik --date 2025-02-30" run_clean zorvik --date 2025-02-30
check "a bad date is named" grep -q 'zorvik: --date 2025-02-30 is not a date' "$scratch/err"
check "a bad command line lays out no books folder" test ! -e "$books"

# --- an older build installed, the books laid out and used --------------------
# The older build: the same package with other program bytes and an older
# version, as a package built before would be.
old=$scratch/old
dpkg-deb -R "$deb" "$old"
for program in zorvik start; do printf 'an older build' >>"$old/usr/libexec/zorvik/$program"; done
sed -i "s/^Version: .*/Version: 1.0/" "$old/DEBIAN/control"
(cd "$old" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zgzip -z1 -b "$old" "$scratch/zorvik_old.deb" >/dev/null
rm -rf "$root"
dpkg -x "$scratch/zorvik_old.deb" "$root"

today=$(date +%F)
headless() {  # headless NAME KEYS...: runs the installed zorvik with the keys, screens in NAME.txt
  local name=$1
  shift
  printf '%s\n' "$*" >"$scratch/$name.keys"
  expect_status 0 "zorvik --keys ($name)" run_clean zorvik --keys "$scratch/$name.keys" \
    --screen "$name.txt" --date "$today" --printer off
}
# The introduction of new books, the explanations of the main menu, an
# expense of 120.50 in category 5, out.
headless first Space Alt+F1 dump Esc F1 '"abc"' Enter '"5"' Enter '"120.5"' Enter Esc Esc '"F"'
for f in START.EXE ZORVIK.EXE HELP.DOC; do check "$f laid out" test -f "$books/$f"; done
for d in A B; do check "drive folder $d laid out" test -d "$books/$d"; done
check "START.EXE is the installed launcher" cmp -s "$root/usr/libexec/zorvik/start" "$books/START.EXE"
check "ZORVIK.EXE is the installed program" cmp -s "$root/usr/libexec/zorvik/zorvik" "$books/ZORVIK.EXE"
check "HELP.DOC is the installed help" cmp -s "$root/usr/share/zorvik/HELP.DOC" "$books/HELP.DOC"
check "the programs can run" test -x "$books/START.EXE" -a -x "$books/ZORVIK.EXE"
# The help window of the main menu: its title "the main menu" and its key legend.
check "Alt+F1 shows the help of the main menu" grep -q 'ישארה טירפתה' first.txt
check "the help window's key legend" grep -q 'םירבסה ץבוק תספדה - ALT+P' first.txt
check "the expense is saved" test "$(stat -c %s "$books/MOVE.DAT")" -eq 39

# The last backup was made this morning: START.EXE carries its date.
touch -d "$today 00:00:01" "$books/START.EXE"
backup_date=$(stat -c %Y "$books/START.EXE")
data_sums() { (cd "$books" && find . -type f ! -name START.EXE ! -name ZORVIK.EXE ! -name HELP.DOC -exec md5sum {} + | sort -k2); }
data_before=$(data_sums)

# --- the upgrade: the newer package unpacked over the older one ---------------
dpkg -x "$deb" "$root"
check "the upgrade brings other programs" differ "$root/usr/libexec/zorvik/zorvik" "$books/ZORVIK.EXE"
headless second Space F1 dump Esc Esc '"F"'
check "START.EXE is the newer launcher" cmp -s "$root/usr/libexec/zorvik/start" "$books/START.EXE"
check "ZORVIK.EXE is the newer program" cmp -s "$root/usr/libexec/zorvik/zorvik" "$books/ZORVIK.EXE"
check "START.EXE keeps the date of the last backup" test "$(stat -c %Y "$books/START.EXE")" -eq "$backup_date"
check "the data files are as they were" test "$(data_sums)" = "$data_before"
check "the newer program lists the expense" grep -q '120.50' second.txt

# A start with nothing new rewrites nothing.
inodes=$(stat -c %i "$books/START.EXE" "$books/ZORVIK.EXE" "$books/HELP.DOC")
headless third Space Esc '"F"'
check "an unchanged program is not copied again" test "$(stat -c %i "$books/START.EXE" "$books/ZORVIK.EXE" "$books/HELP.DOC")" = "$inodes"

# Books named on the command line, relative to where the command is typed.
printf 'Space Esc "F"\n' >"$scratch/out.keys"
expect_status 0 "zorvik --keys ... second-books" run_clean zorvik --keys "$scratch/out.keys" \
  --date "$today" --printer off second-books
check "a books folder named on the command line" test -f "$scratch/work/second-books/INDEX.DAT" -a \
  -x "$scratch/work/second-books/START.EXE"

# --- a real terminal: zorvik, START.EXE, ZORVIK.EXE --------------------------
# The pane opens at 80 x 24 as most terminals do: the command asks for
# 80 x 25 (tmux does not follow, so the window is then enlarged by hand), and
# the program, started by START.EXE, shows the introduction and the menu.
if command -v tmux >/dev/null; then
  section "terminal"
  tmuxc() { tmux -u -S "$socket" "$@"; }
  pane_has() {  # pane_has TEXT: waits up to 20 s for TEXT on the screen
    for _ in $(seq 200); do
      tmuxc capture-pane -p -t zv 2>/dev/null | grep -qF -- "$1" && return 0
      sleep 0.1
    done
    echo "--- the pane:" >&2
    tmuxc capture-pane -p -t zv >&2 || true
    return 1
  }
  script="while [ ! -e '$scratch/go' ]; do sleep 0.05; done
zorvik --date $today; echo \"program ended with status \$?\"; exec sleep 600"
  env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 \
    tmux -u -S "$socket" -f /dev/null start-server \; set -g status off \; \
    set -g default-terminal tmux-256color \; \
    new-session -d -s zv -x 80 -y 24 -c "$scratch/work" "$script"
  tmuxc pipe-pane -o -t zv "cat >'$scratch/pane.bytes'"
  touch "$scratch/go"
  check "a window of 80 x 24 gets the notice" pane_has '(now 80 x 24)'
  check "the command asked the terminal for 80 x 25" grep -q $'\e\\[8;25;80t' "$scratch/pane.bytes"
  tmuxc resize-window -t zv -x 80 -y 25
  check "START.EXE runs ZORVIK.EXE: the introduction" pane_has 'ZORVIK תנכות םע חילצהל דציכ'
  tmuxc send-keys -t zv Space
  check "the main menu" pane_has 'תמיוסמ תורשפא תריחב - F1 -> F10'
  tmuxc send-keys -t zv Escape
  check "the question to leave" pane_has '(ל/כ) תינכותהמ תאצל'
  tmuxc send-keys -t zv f
  check "the program ends" pane_has 'program ended with status 0'
else
  section "terminal: skipped, tmux is not installed"
fi

echo "package test (${SECONDS}s): $passed checks passed, $failed failed"
[ "$failed" -eq 0 ]
