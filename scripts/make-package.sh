#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of ZORVIK and prints its path.
#   scripts/make-package.sh              a release build in build/package with
#                                        Debian's build flags (hardening), then cpack
#   scripts/make-package.sh BUILD_DIR    packages that build as it is (cpack builds
#                                        what is missing; ./test.sh packages its
#                                        normal build)
# Install it with: sudo apt install ./build/package/zorvik_VERSION_ARCH.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-}" in
  -h|--help) sed -n '3,9s/^# \{0,1\}//p' "$0"; exit 0 ;;
esac

if [ $# -gt 0 ]; then
  build="$(cd "$1" && pwd)"
  [ -f "$build/CPackConfig.cmake" ] || { echo "make-package.sh: $1 is no configured build" >&2; exit 2; }
else
  "$root/scripts/install-deps.sh"
  build="$root/build/package"
  cd "$root"  # the flags map the source folder's paths from here
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/zorvik_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >&2)
[ -f "$deb" ] || { echo "make-package.sh: cpack made no $deb" >&2; exit 1; }
echo "$deb"
