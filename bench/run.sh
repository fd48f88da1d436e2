#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Figures of ZORVIK on a household's books of twenty years, side by side
# with ledger and hledger on the same books, as one markdown table with the
# floor (an empty process) and the load measured in the same run.
#
#   bench/run.sh            build a release, make the books, measure, print
#                           the table and write it into bench/README.md
#
# Settings (environment): ZORVIK_BENCH_DATE (today's date of the books,
# 2025-06-15), ZORVIK_BENCH_BUILD (the release build directory,
# build/bench-release), ZORVIK_BENCH_SEED (1), ZORVIK_BENCH_QUICK=1 (a few
# runs of each figure, to see that every row runs; its figures are rough,
# printed only), ZORVIK_BENCH_CPU (the core every timed run is pinned to,
# the last one).
# Takes a few minutes; run it on a quiet machine. Not part of ./test.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
load_at_start="$(cut -d' ' -f1 /proc/loadavg)"
today="${ZORVIK_BENCH_DATE:-2025-06-15}"
build="${ZORVIK_BENCH_BUILD:-$here/build/bench-release}"
seed="${ZORVIK_BENCH_SEED:-1}"
quick="${ZORVIK_BENCH_QUICK:-0}"
cpu="${ZORVIK_BENCH_CPU:-$(($(nproc) - 1))}"
# Every timed run, the floor's too, on one core.
pin=(taskset -c "$cpu")

# ---- what the figures need -------------------------------------------------
"$here/scripts/install-deps.sh" >&2
# Only the benchmarks use these, so they are installed here and not with
# the build's packages.
bench_packages=(hyperfine ledger hledger time strace valgrind)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages for the benchmarks. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq "${missing[@]}" >&2
fi

echo "== release build in $build" >&2
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVIK_BENCH=ON >/dev/null
targets=(zorvik start make-books key-latency zorvik_bench)
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null 2>&1; then
  cmake --build "$build" --target "${targets[@]}" >&2  # again, to show why
  exit 1
fi
zorvik="$build/zorvik"

work="$(mktemp -d "${TMPDIR:-/tmp}/zorvik-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# ---- the books ---------------------------------------------------------------
echo "== making the books (today $today, seed $seed)" >&2
backup_day="$(date -d "$today - 3 days" +%F)"
# A books directory as run.sh lays it out; the last backup three days ago.
make_books() {  # DIR [make-books options]
  local dir="$1"
  shift
  "$build/bench/make-books" --today "$today" --seed "$seed" "$@" "$dir" >&2
  mkdir -p "$dir/A" "$dir/B"
  cp "$build/start" "$dir/START.EXE"
  cp "$build/zorvik" "$dir/ZORVIK.EXE"
  touch -d "$backup_day" "$dir/START.EXE"
}
make_books "$work/books" --journal "$work/books.journal"
make_books "$work/books-new-month" --unstored 1    # first start in a new month
make_books "$work/books-unstored" --unstored 240   # no month stored yet
make_books "$work/books-1000" --transactions 1000  # the same household, few transactions
cp -a "$work/books" "$work/books-unmarked"          # left by a run that was cut short
cp -a "$work/books" "$work/books-changed"           # MOVE.DAT changed by another program
journal="$work/books.journal"
# Every copy of the books keeps the files' dates (cp -a): START.EXE's date is
# the last backup's, and a copy dated now would bring up the backup reminder,
# which takes the first keys of a run.
copy_books() { rm -rf "$2" && cp -a "$1" "$2"; }

# ---- key scripts ---------------------------------------------------------------
keys() { printf '%s\n' "$@" >"$work/$name.keys"; }
# The table by months opens on months 229 to 240 of 0 to 240; PgUp goes back
# a page from the page before (months 209 to 224), PgDn then shows 225 to
# 240, and from there PgUp goes back page by page to months 0 to 15: every
# month of the 241 is drawn (18 pages).
every_month="PgUp PgDn $(printf 'PgUp %.0s' $(seq 15))"
name=exit keys 'Esc "f"'
name=category-table keys 'F3 F3 PgDn PgDn PgDn Esc Esc' 'Esc "f"'
name=month-table keys "F2 F2 $every_month Esc Esc" 'Esc "f"'
{
  echo F3
  for c in $(seq 60); do echo "F4 \"$c\" Enter F2 F2 $every_month Esc Esc"; done
  echo 'Esc Esc "f"'
} >"$work/category-months.keys"
# The summary of all categories and the table by categories, for the index
# factors' cost (today's date then stands for the months in the table).
name=link-cost keys 'F2 Esc F3 F3 PgDn PgDn PgDn Esc Esc' 'Esc "f"'

# A whole day: a new expense (refused: the books hold the most transactions
# a file can), a listed one changed, the summary with both tables, one
# category's list, summary and the table of all categories, the index list,
# the category names, the balance screen, a backup and a data refresh.
name=day keys \
  'F1 "ktf" Enter "17" Enter "45.90" Enter Enter' \
  'Up Up Enter Enter "18" Enter "99.5" Enter Esc' \
  'F2 F2 PgUp PgUp Esc F1 Esc Esc' \
  'F3 F1 "17" Enter PgUp Esc F2 Esc F3 PgDn Esc Esc' \
  'F6 Esc F7 Esc F8 Esc' \
  'F10 F2 "x" F3 Esc' \
  'Esc "f"'

run_zorvik() {  # KEYS DIR
  "$zorvik" --keys "$work/$1.keys" -C "$2" --date "$today" --printer off
}
# The last run left the books whole: a run in place leaves the mark
# ZORVIK.OK bound to the files as they are, so that a start judges them as a
# household's next start does. (A copy of the books is other files: its
# start checks every figure, as after a run cut short.)
for books in books books-1000 books-changed; do
  run_zorvik exit "$work/$books" >/dev/null 2>&1
  [ -f "$work/$books/ZORVIK.OK" ] || { echo "bench: no mark left on $books" >&2; exit 1; }
done
rm -f "$work/books-unmarked/ZORVIK.OK"
# Every script must reach the exit question; a script that runs out of keys
# would time something else.
for s in exit category-table month-table category-months day; do
  for books in books books-1000; do
    copy_books "$work/$books" "$work/check"
    if ! run_zorvik "$s" "$work/check" >/dev/null 2>&1; then
      echo "bench: the key script '$s' did not end at the exit question on $books" >&2
      exit 1
    fi
  done
done
# Every page of the table by months: all 241 months drawn.
name=month-table-pages keys "F2 F2 dump $(sed 's/\(PgUp\|PgDn\)/& dump/g' <<<"$every_month") Esc Esc" 'Esc "f"'
copy_books "$work/books" "$work/check"
"$zorvik" --keys "$work/month-table-pages.keys" -C "$work/check" --date "$today" --printer off \
  --screen "$work/month-table.screen" >/dev/null 2>&1
drawn="$(grep -o '[0-9 ][0-9]/[0-9][0-9] ' "$work/month-table.screen" | sort -u | wc -l)"
if [ "$drawn" -ne 241 ]; then
  echo "bench: the table by months showed $drawn months, not 241" >&2
  exit 1
fi

# ---- measuring ---------------------------------------------------------------
# Median of repeated whole-process runs, in seconds. The commands run
# without a shell (-N), so even an empty process is timed as it is.
median() {  # NAME RUNS [--prepare CMD] COMMAND
  local name="$1" runs="$2"
  shift 2
  [ "$quick" = 1 ] && runs=3
  "${pin[@]}" hyperfine -N --style none --warmup 2 --runs "$runs" --export-csv "$work/hf.csv" -n "$name" "$@" >/dev/null 2>&1
  awk -F, 'NR == 2 { print $4 }' "$work/hf.csv"
}
# A --prepare command that lays a fresh copy of the books at $work/run.
fresh_copy() { echo "bash -c 'rm -rf $work/run && cp -a $work/$1 $work/run'"; }
# Peak resident memory of a command, in kilobytes.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
fmt_time() {  # seconds
  awk -v s="$1" 'BEGIN {
    if (s == "") { print "n/a"; exit }
    if (s >= 1) printf "%.2f s\n", s
    else if (s >= 0.1) printf "%.0f ms\n", s * 1e3
    else if (s >= 0.01) printf "%.1f ms\n", s * 1e3
    else if (s >= 0.001) printf "%.2f ms\n", s * 1e3
    else printf "%.0f µs\n", s * 1e6 }'
}
fmt_ratio() {  # other zorvik
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a == "" || b == "" || b == 0) { print ""; exit }
    r = a / b; if (r >= 10) printf " (%.0f×)\n", r; else printf " (%.1f×)\n", r }'
}
fmt_mb() { awk -v k="$1" 'BEGIN { if (k == "") print "n/a"; else printf "%.1f MB\n", k / 1024 }'; }
# A whole-process figure as a multiple of the floor (/bin/true in the same run).
fmt_floor() {  # seconds
  awk -v s="$1" -v f="$t_true" 'BEGIN { if (s == "" || f == "" || f == 0) print ""; else printf "%.2f×\n", s / f }'
}
# Instructions (callgrind) of one function of a run, in millions.
instructions() {  # FUNCTION DATE
  copy_books "$work/books" "$work/check"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$1" \
    "$zorvik" --keys "$work/link-cost.keys" -C "$work/check" --date "$2" --printer off 2>&1 >/dev/null |
    awk '/ I +refs:/ { gsub(",", "", $NF); printf "%.2f\n", $NF / 1e6 }'
}

echo "== whole-process runs" >&2
# The floor: an empty process, and the program's own start before any file.
t_true="$(median floor 50 /bin/true)"
t_version="$(median version 50 "$zorvik --version")"
t_start="$(median start-up 30 "$zorvik --keys $work/exit.keys -C $work/books --date $today --printer off")"
t_start1="$(median catch-up-1 20 --prepare "$(fresh_copy books-new-month)" \
  "$zorvik --keys $work/exit.keys -C $work/run --date $today --printer off")"
t_start240="$(median catch-up-240 10 --prepare "$(fresh_copy books-unstored)" \
  "$zorvik --keys $work/exit.keys -C $work/run --date $today --printer off")"
# MOVE.DAT written by another program since the last run (one record
# written again with its own bytes: the figures stay right, but the file is
# not the one the mark names, so the start checks every figure). Then a
# pause: a household starts the program more than a clock tick after the
# other program wrote (the mark made again waits past the files' change
# times, which the file system stamps from a clock of coarse ticks).
touch_moves="bash -c 'dd if=$work/books-changed/MOVE.DAT of=$work/books-changed/MOVE.DAT bs=39 count=1 skip=100 seek=100 conv=notrunc status=none && sleep 0.02'"
t_changed="$(median changed-moves 30 --prepare "$touch_moves" \
  "$zorvik --keys $work/exit.keys -C $work/books-changed --date $today --printer off")"
t_full="$(median full-check 10 --prepare "$(fresh_copy books-unmarked)" \
  "$zorvik --keys $work/exit.keys -C $work/run --date $today --printer off")"
t_day="$(median day 10 --prepare "$(fresh_copy books)" \
  "$zorvik --keys $work/day.keys -C $work/run --date $today --printer off")"
# The disk syncs of the catch-up of 240 months.
copy_books "$work/books-unstored" "$work/run"
syncs240="$(strace -f -c -e trace=fsync,fdatasync,sync_file_range "$zorvik" --keys "$work/exit.keys" -C "$work/run" \
  --date "$today" --printer off 2>&1 >/dev/null | awk '$NF ~ /^(fsync|fdatasync|sync_file_range)$/ { n += $4 } END { print n + 0 }')"
m_peak() {  # BOOKS KEYS
  copy_books "$work/$1" "$work/run"
  peak_kb "$zorvik" --keys "$work/$2.keys" -C "$work/run" --date "$today" --printer off
}
m_start="$(m_peak books exit)"
m_start_1000="$(m_peak books-1000 exit)"
m_day="$(m_peak books day)"
m_day_1000="$(m_peak books-1000 day)"

echo "== the index factors' cost in instructions (callgrind)" >&2
cost_dates=()
for months in 60 120 180 240; do
  cost_dates+=("$(date -d "$today - $((240 - months)) months" +%F)")
done
i_summary=() i_cattable=()
for d in "${cost_dates[@]}"; do
  i_summary+=("$(instructions 'ShowSummary(*' "$d")")
  i_cattable+=("$(instructions 'CategoryTable(*' "$d")")
done
# "a / b / c / d M (+x, +y, +z per 60 months)"
fmt_cost() {
  awk -v list="$*" 'BEGIN {
    n = split(list, v, " ")
    printf "%s / %s / %s / %s M instructions (+%.2f, +%.2f, +%.2f M a 60 months)\n", v[1], v[2], v[3], v[4],
      v[2] - v[1], v[3] - v[2], v[4] - v[3] }'
}

echo "== in-process benchmarks" >&2
ZORVIK_SCALE_BOOKS="$work/books" ZORVIK_SCALE_DATE="$today" "$build/bench/zorvik_bench" \
  --benchmark_filter='BM_Scale_' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/inproc.csv" 2>/dev/null
# (a run of its own: the CSV report wants the same counters in every row)
"$build/bench/zorvik_bench" --benchmark_filter='BM_TerminalOneCellChange/16' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/terminal.csv" 2>/dev/null
inproc() {  # benchmark name -> median real time in seconds
  awk -F, -v want="\"BM_$1_median\"" '$1 == want && $9 != "true" {
    f = ($5 == "ns") ? 1e-9 : ($5 == "us") ? 1e-6 : ($5 == "ms") ? 1e-3 : 1; print $3 * f }' "$work/inproc.csv"
}
cell_bytes="$(awk -F, '$1 == "\"BM_TerminalOneCellChange/16_median\"" { printf "%.0f", $NF }' "$work/terminal.csv")"

echo "== the terminal front end in a pseudo-terminal" >&2
latency() {  # key-latency options
  copy_books "$work/books" "$work/run"
  TERM=xterm-256color "$build/bench/key-latency" "$@" -- "$zorvik" -C "$work/run" --date "$today" --printer off
}
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }
keys_count() { if [ "$quick" = 1 ]; then echo 20; else echo "$1"; fi; }
lat_menu="$(latency --key '\e[B' --key '\e[A' --count "$(keys_count 200)")"
lat_type="$(latency --before '\eOP' --key 'a' --key '\x7f' --count "$(keys_count 200)")"
lat_page="$(latency --before '\eOP' --key '\e[5~' --key '\e[6~' --count "$(keys_count 100)")"
us() { awk -v u="$1" 'BEGIN { if (u == "") print "n/a"; else if (u >= 1000) printf "%.1f ms\n", u / 1000; else printf "%.0f µs\n", u }'; }
lat_cell() {  # key-latency output
  echo "$(field bytes_median <<<"$1") B, $(us "$(field median_us <<<"$1")") (p90 $(us "$(field p90_us <<<"$1")"))"
}

echo "== the comparison with ledger and hledger" >&2
z_cat="$(median zorvik-categories 10 "$zorvik --keys $work/category-table.keys -C $work/books --date $today --printer off")"
z_months="$(median zorvik-months 10 "$zorvik --keys $work/month-table.keys -C $work/books --date $today --printer off")"
z_catmonths="$(median zorvik-category-months 5 "$zorvik --keys $work/category-months.keys -C $work/books --date $today --printer off")"
l_cat="$(median ledger-categories 5 "ledger -f $journal bal ^expenses ^income")"
h_cat="$(median hledger-categories 5 "hledger -f $journal bal expenses income")"
l_months="$(median ledger-months 5 "ledger -f $journal reg -M --depth 1 ^expenses ^income")"
h_months="$(median hledger-months 5 "hledger -f $journal bal -M --depth 1 expenses income")"
l_catmonths="$(median ledger-category-months 5 "ledger -f $journal reg -M ^expenses ^income")"
h_catmonths="$(median hledger-category-months 5 "hledger -f $journal bal -M expenses income")"
m_ledger="$(peak_kb ledger -f "$journal" reg -M ^expenses ^income)"
m_hledger="$(peak_kb hledger -f "$journal" bal -M expenses income)"
m_zcat="$(m_peak books category-months)"

# ---- the table -------------------------------------------------------------
ledger_version="$(ledger --version | head -1 | awk '{ print $2 }' | sed 's/-.*//')"
hledger_version="$(hledger --version | awk '{ print $2 }' | tr -d ,)"
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
cmp_row() {  # what zorvik ledger hledger how
  row "$1" "$(fmt_time "$2")" "$(fmt_floor "$2")" "$(fmt_time "$3")$(fmt_ratio "$3" "$2")" \
    "$(fmt_time "$4")$(fmt_ratio "$4" "$2")" "$5"
}
one() {  # what seconds how (in-process)
  row "$1" "$(fmt_time "$2")" "" "" "" "$3"
}
whole() {  # what seconds how (a whole process: with its multiple of the floor)
  row "$1" "$(fmt_time "$2")" "$(fmt_floor "$2")" "" "" "$3"
}
moves_bytes="$(stat -c %s "$work/books/MOVE.DAT")"
journal_bytes="$(stat -c %s "$journal")"
backup_bytes="$(cd "$work/books" && cat MOVE.DAT OBJECT.LST INDEX.DAT REMAINDER.DAT | wc -c)"
busy="$(grep -c ':מזון  ' "$journal")"    # category 17
rare="$(grep -c ':אופטיקה  ' "$journal")"  # category 33
runs_note=""
[ "$quick" = 1 ] && runs_note=" QUICK RUN (ZORVIK_BENCH_QUICK=1): 3 runs a figure, rough figures."

{
echo "Books: 65,535 transactions over 20 years and 241 months (make-books --today $today --seed $seed), 60 named categories; MOVE.DAT $((moves_bytes / 1024)) KiB, the same books as a ledger journal $((journal_bytes / 1024)) KiB."
echo "Machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(awk '/^MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo) memory; $(uname -sr); release build (zorvik maps $(ldd "$zorvik" 2>/dev/null | grep -c '=>') shared libraries); load average $load_at_start when the run began, $(cut -d' ' -f1 /proc/loadavg) at its end (/proc/loadavg); every timed run pinned to CPU $cpu.$runs_note"
echo
row "Figure" "ZORVIK" "÷ /bin/true" "ledger $ledger_version" "hledger $hledger_version" "How"
row "---" "---:" "---:" "---:" "---:" "---"
whole "Floor: an empty process, \`/bin/true\`" "$t_true" "the same run; median of 50"
whole "\`zorvik --version\` (the program's own start, no file read)" "$t_version" "median of 50"
row "Load: 1-minute average (/proc/loadavg)" "$load_at_start at the start, $(cut -d' ' -f1 /proc/loadavg) at the end" "" "" "" "the same run"
whole "Start-up to the main menu and out, all months stored" "$t_start" "whole process, headless, \`Esc f\`, books the last run left whole; median of 30"
whole "The same, MOVE.DAT written by another program since the last run" "$t_changed" "whole process, headless, \`Esc f\`: every stored figure checked against MOVE.DAT; median of 30"
whole "Start-up catching up one month (first start in a new month)" "$t_start1" "whole process; median of 20"
whole "Start-up catching up all 240 months" "$t_start240" "whole process; median of 10; ${syncs240:-n/a} disk syncs"
whole "Start-up after a run cut short: every stored figure checked against MOVE.DAT" "$t_full" "whole process, books without the mark ZORVIK.OK; median of 10"
one "RefreshData (OBJTINDEX.DAT, INDEX.DAT, 240 months of sums)" "$(inproc Scale_RefreshData)" "in-process, median of 5"
one "Transaction screen, newest page" "$(inproc Scale_TransactionScreenNewestPage)" "in-process, open and Esc"
one "Saving a new transaction" "$(inproc Scale_SaveNewTransaction)" "in-process, SaveTransaction, files synced"
one "Saving a changed transaction of ten years ago" "$(inproc Scale_SaveChangedTransaction)" "in-process, its month's sums stored again"
one "Opening the summary (20 years, all categories)" "$(inproc Scale_SummaryOpen)" "in-process, summary menu open and Esc"
one "Table by months, one page" "$(inproc Scale_MonthTablePage)" "in-process, all categories"
one "Table by months, one page of one category" "$(inproc Scale_MonthTablePageOneCategory)" "in-process, from OBJECTSUM.DAT"
one "Table by years, one page (16 years)" "$(inproc Scale_YearTablePage)" "in-process"
one "Table by categories (20 years)" "$(inproc Scale_CategoryTable)" "in-process"
one "One category's list and PgUp, the busiest category ($busy transactions)" "$(inproc Scale_CategoryListPgUpBusy)" "in-process"
one "One category's list and PgUp, a rare category ($rare transactions)" "$(inproc Scale_CategoryListPgUpRare)" "in-process"
one "Backup to drive A: (four files, $((backup_bytes / 1024)) KiB)" "$(inproc Scale_Backup)" "in-process, files synced"
whole "A whole day (see bench/run.sh) with a backup and a refresh" "$t_day" "whole process, headless; median of 10"
row "Index factors: the summary of all categories at 60 / 120 / 180 / 240 months" "$(fmt_cost "${i_summary[@]}")" "" "" "" "callgrind, \`ShowSummary\` alone; today's date 60 to 240 months after the first"
row "Index factors: the table by categories at 60 / 120 / 180 / 240 months" "$(fmt_cost "${i_cattable[@]}")" "" "" "" "callgrind, \`CategoryTable\` alone (4 pages)"
row "Terminal: bytes and key-to-screen time, menu bar moved" "$(lat_cell "$lat_menu")" "" "" "" "zorvik in an 80 × 25 pty, xterm-256color; median of 200 keys"
row "Terminal: bytes and key-to-screen time, a letter typed or erased" "$(lat_cell "$lat_type")" "" "" "" "description of the new entry; median of 200"
row "Terminal: bytes and key-to-screen time, transaction list paged" "$(lat_cell "$lat_page")" "" "" "" "PgUp/PgDn; median of 100"
row "Terminal: bytes of a one-cell change" "$cell_bytes B" "" "" "" "terminal front end's own benchmark"
cmp_row "Totals by category over 20 years" "$z_cat" "$l_cat" "$h_cat" "ZORVIK: start, table by categories (4 pages), exit; \`ledger bal ^expenses ^income\`; \`hledger bal expenses income\`"
cmp_row "Monthly totals, 241 months" "$z_months" "$l_months" "$h_months" "ZORVIK: start, table by months (all 241 months, 18 pages), exit; \`ledger reg -M --depth 1 …\`; \`hledger bal -M --depth 1 …\`"
cmp_row "Monthly totals by category, 241 months × 60 categories" "$z_catmonths" "$l_catmonths" "$h_catmonths" "ZORVIK: the table by months of every category, every page (18 each); \`ledger reg -M ^expenses ^income\`; \`hledger bal -M expenses income\`"
row "Peak memory, 65,535 transactions" "$(fmt_mb "$m_start") (start-up), $(fmt_mb "$m_day") (a whole day), $(fmt_mb "$m_zcat") (monthly totals by category)" "" \
  "$(fmt_mb "$m_ledger")" "$(fmt_mb "$m_hledger")" "max RSS (/usr/bin/time -v); ledger and hledger on the monthly totals by category"
row "Peak memory, 1,000 transactions" "$(fmt_mb "$m_start_1000") (start-up), $(fmt_mb "$m_day_1000") (a whole day)" "" "" "" "the same household, \`make-books --transactions 1000\`"

# ---- the targets -----------------------------------------------------------
verdict() { if awk "BEGIN { exit !($1) }"; then echo "met"; else echo "MISSED"; fi; }
ms() { awk -v s="$1" 'BEGIN { printf "%.2f ms", s * 1e3 }'; }
increments_linear() {  # no increment a 60 months beyond the first by more than a quarter (quadratic cost grows them)
  awk -v list="$*" 'BEGIN {
    split(list, v, " "); d1 = v[2] - v[1]; d2 = v[3] - v[2]; d3 = v[4] - v[3]
    print (d1 >= 0 && d2 <= 1.25 * d1 + 0.02 && d3 <= 1.25 * d1 + 0.02) }'
}
echo
echo "Targets:"
limit="$(awk -v f="$t_true" 'BEGIN { print 1.5 * f + 0.002 }')"
echo "- start-up to the menu and out, books left whole, $(ms "$t_start") ≤ 1.5 × /bin/true + 2 ms = $(ms "$limit"): $(verdict "$t_start <= $limit")"
echo "- the same after MOVE.DAT was changed by another program $(ms "$t_changed") ≤ $(ms "$limit"): $(verdict "$t_changed <= $limit")"
echo "- totals by category $(ms "$z_cat") ≤ 2 × start-up = $(ms "$(awk -v s="$t_start" 'BEGIN { print 2 * s }')"): $(verdict "$z_cat <= 2 * $t_start"); ledger $(fmt_ratio "$l_cat" "$z_cat" | tr -d ' ()') slower, ≥ 100×: $(verdict "$l_cat >= 100 * $z_cat")"
echo "- monthly totals by category (every category, every page) $(ms "$z_catmonths") ≤ 40 ms: $(verdict "$z_catmonths <= 0.040")"
echo "- catch-up of all 240 months $(ms "$t_start240") ≤ 15 ms: $(verdict "$t_start240 <= 0.015")"
echo "- peak memory ≤ 4 MB: $(fmt_mb "$m_day") / $(fmt_mb "$m_zcat") / $(fmt_mb "$m_start"): $(verdict "${m_day:-1e9} <= 4096 && ${m_zcat:-1e9} <= 4096 && ${m_start:-1e9} <= 4096"); the same at 1,000 transactions ±1 MiB ($(fmt_mb "$m_start_1000") / $(fmt_mb "$m_day_1000")): $(verdict "${m_start:-1e9} - ${m_start_1000:-0} <= 1024 && ${m_start_1000:-1e9} - ${m_start:-0} <= 1024 && ${m_day:-1e9} - ${m_day_1000:-0} <= 1024 && ${m_day_1000:-1e9} - ${m_day:-0} <= 1024")"
echo "- index factor cost at most linear in the months (no 60 months dearer than the first 60 by over a quarter): summary $(verdict "$(increments_linear "${i_summary[@]}") == 1"), table by categories $(verdict "$(increments_linear "${i_cattable[@]}") == 1")"
} >"$work/table.md"

# ---- the table into bench/README.md -----------------------------------------
cat "$work/table.md"
if [ "$quick" != 1 ]; then
  readme="$here/bench/README.md"
  begin='<!-- bench/run.sh writes the figures below; do not edit them by hand -->'
  end='<!-- end of the figures of bench/run.sh -->'
  if ! grep -qxF "$begin" "$readme" || ! grep -qxF "$end" "$readme"; then
    echo "bench: $readme lacks the lines that frame the figures" >&2
    exit 1
  fi
  awk -v begin="$begin" -v end="$end" -v table="$work/table.md" '
    $0 == begin { print; print ""; while ((getline line < table) > 0) print line; print ""; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$readme" >"$work/README.md"
  cat "$work/README.md" >"$readme"
  echo "== the figures are in $readme" >&2
fi
