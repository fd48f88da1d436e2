#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages against the commands: every option that a command's
# --help lists is described in its manual page, and the SEE ALSO of every
# page names every other command of the package.
#   man_pages.sh BUILD_DIR
set -euo pipefail
build=$1
commands=(zorvik zorvik-print zorvik-export zorvik-import zorvik-chart)

failed=0
fail() { failed=$((failed + 1)); echo "FAILED: $*" >&2; }

program() {  # the built program of a command
  if [ "$1" = zorvik ]; then echo "$build/zorvik-command"; else echo "$build/$1"; fi
}
# A page's source as plain text: \- is a hyphen, font changes and quotes
# of the macros go.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' -e 's/"//g' "$1"; }

for command in "${commands[@]}"; do
  page=$build/man/$command.1
  [ -f "$page" ] || { fail "$command has no manual page"; continue; }
  help=$("$(program "$command")" --help) || { fail "$command --help"; continue; }
  text=$(plain "$page")
  # Long options anywhere in the help, short ones in its option column.
  options=$( { grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" || true
               grep -oE -- '(^ +|, )-[A-Za-z][ ,]' <<<"$help" | grep -oE -- '-[A-Za-z]' || true
             } | sort -u)
  [ -n "$options" ] || fail "$command --help lists no options"
  for option in $options; do
    grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$text" ||
      fail "$command --help lists $option, which its manual page does not describe"
  done

  see_also=$(sed -n '/^\.SH "\{0,1\}SEE ALSO/,/^\.SH/p' <<<"$text")
  for other in "${commands[@]}"; do
    [ "$other" = "$command" ] && continue
    grep -qE "(^|[^a-z-])$other ?\(1\)" <<<"$see_also" ||
      fail "the SEE ALSO of $command(1) does not name $other(1)"
  done
done

[ "$failed" -eq 0 ]
