#!/usr/bin/env bash
# Builds Kanaroll for Debian 12 and writes its package into dist/:
#   kanaroll_<version>_amd64.deb  install with: sudo apt install ./kanaroll_<version>_amd64.deb
# The build folder (build-deb, or $KANAROLL_DEB_BUILD) is a Release build for
# the prefix /usr with Debian's own compiler and linker flags; cpack packs
# what the install rules lay out there (packaging/linux/CMakeLists.txt).
# The last line printed is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

build=${KANAROLL_DEB_BUILD:-build-deb}
# The package's folders and files are made with the modes dpkg expects (755, 644).
umask 022
# Debian's hardening flags, all of them; their prefix map keeps this folder's
# path out of the program. No debug data (-g): the packed program is stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKANAROLL_DEB=ON -DKANAROLL_TESTS=OFF -DKANAROLL_BENCH=OFF -DKANAROLL_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$(nproc)"
deb=$(sed -n 's/^KANAROLL_DEB_FILE:INTERNAL=//p' "$build/CMakeCache.txt")
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -s "$deb" ] || { echo "cpack did not write $deb" >&2; exit 1; }
echo "$(stat -c %s "$deb") bytes"
echo "$deb"
