#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the tools need.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev
          libncurses-dev ncurses-bin  # the tests hold the terminfo reader against ncurses and tic
          libbenchmark-dev libfribidi-dev tmux
          libcairo2-dev libpango1.0-dev fonts-dejavu-core
          poppler-utils python3
          clang libclang-rt-14-dev
          dpkg-dev lintian mandoc man-db desktop-file-utils  # the package and its test
          libzip-dev libexpat1-dev libfreexl-dev libxml2-dev  # zorvik-import reads the banks' workbooks and pages
          python3-openpyxl python3-xlwt  # the tests make small workbooks
          ledger hledger python3)  # zorvik-export's journal and CSV read back in the tests
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
