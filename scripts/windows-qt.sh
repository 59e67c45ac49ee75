#!/usr/bin/env bash
# Builds a static Qt 6 for 64-bit Windows from Debian's own qt6-base source,
# once per machine, into a cache folder outside the checkout, and prints that
# folder on its last line. Later runs find the finished build and return at
# once. The build needs the host Qt of the same version for its tools (moc,
# rcc, uic), so the host qt6-base-dev is installed too.
#
# Usage: scripts/windows-qt.sh [--print-prefix | --print-options]
#   --print-prefix   only print where the build lives (or would live)
#   --print-options  only print the configuration options, one a line
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
toolchain=$here/cmake/mingw-w64-compilers.cmake
patch_dir=$here/patches/qt6-base

# Everything that decides what the build holds. Its hash names the cache
# folder, so a change to any of it gives a new build beside the old one.
features=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DFEATURE_static_runtime=ON
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengles2=OFF -DFEATURE_dynamicgl=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_direct2d1_1=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_ico=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_png=ON -DFEATURE_system_png=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
  -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON
  -DFEATURE_style_windows=ON -DFEATURE_style_fusion=ON -DFEATURE_style_windowsvista=ON
)
# The exact Debian source this script was made for: its patch applies to
# 6.4.2, and Debian 12's security updates keep that upstream version.
source_version_ok() { [[ $1 =~ ^6\.4\.2\+dfsg-10(\+deb12u[0-9]+)?$ ]]; }
installed() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }
# The host Qt and the qt6-base source are the same version (its tools build
# the target), so the installed host package names the source to fetch.
source_version=$(installed qt6-base-dev)
mingw_version="$(installed g++-mingw-w64-x86-64-posix) $(installed mingw-w64-x86-64-dev)"
cache_key() {
  { echo "$qt_version $source_version $mingw_version"; printf '%s\n' "${features[@]}"
    cat "$toolchain"; cat "$patch_dir"/*.patch; } | sha256sum | cut -c1-12
}
key=$(cache_key)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kanaroll
prefix=$cache_root/qt-$qt_version-mingw-$key

if [ "${1:-}" = --print-prefix ]; then echo "$prefix"; exit 0; fi
if [ "${1:-}" = --print-options ]; then printf '%s\n' "${features[@]}"; exit 0; fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Tools: the cross compiler, the host Qt's tools and the source unpacker
# (its messages go to the error output: the last line printed is the prefix).
"$here/scripts/deps.sh" windows-qt >&2
source_version=$(installed qt6-base-dev)
mingw_version="$(installed g++-mingw-w64-x86-64-posix) $(installed mingw-w64-x86-64-dev)"
if ! source_version_ok "$source_version"; then
  echo "windows-qt: qt6-base $source_version is not a version this script was made for" >&2
  echo "windows-qt: it builds 6.4.2+dfsg-10 (Debian 12) and its security updates;" >&2
  echo "windows-qt: check patches/qt6-base against the new source and widen source_version_ok" >&2
  exit 1
fi
key=$(cache_key)
prefix=$cache_root/qt-$qt_version-mingw-$key
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# One build at a time: a second run waits for the first and then finds its
# finished build.
mkdir -p "$cache_root"
exec 9>"$cache_root/build-$key.lock"
if ! flock -n 9; then
  echo "windows-qt: another run is building Qt for Windows; waiting for it" >&2
  flock 9
fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# Source entries: the machine's own Debian entries, as deb-src.
src_list=/etc/apt/sources.list.d/kanaroll-deb-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ -f "$base" ]; then
    sed -E 's/^Types:.*/Types: deb-src/' "$base" | $sudo tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' \
      | $sudo tee /etc/apt/sources.list.d/kanaroll-deb-src.list >/dev/null
  else
    echo "windows-qt: no Debian sources entry to derive a deb-src entry from" >&2; exit 1
  fi
  $sudo apt-get update -qq
fi

# An interrupted build resumes: the unpacked, patched source and ninja's
# build folder stay until the install is complete.
work=$cache_root/work-$key
mkdir -p "$work"
cd "$work"
if [ ! -f "$work/.source-ready" ]; then
  find "$work" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
  echo "windows-qt: fetching the qt6-base $source_version source" >&2
  apt-get source -qq "qt6-base=$source_version" >/dev/null 2>"$work/source.log" \
    || { cat "$work/source.log" >&2; exit 1; }
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$src" ] || { echo "windows-qt: no source folder after apt-get source" >&2; exit 1; }
  for p in "$patch_dir"/*.patch; do
    patch -d "$src" -p1 --forward --quiet < "$p"
  done
  touch "$work/.source-ready"
else
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  echo "windows-qt: resuming the build in $work" >&2
fi

minutes="35 minutes on a quiet 2-core machine, up to 60 on a busy one"
echo "building Qt for Windows once, about $minutes; log in $work/build.log" >&2
[ -f "$work/build/build.ninja" ] || cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${features[@]}" >"$work/configure.log" 2>&1 \
  || { tail -n 40 "$work/configure.log" >&2; exit 1; }

# One progress line a minute at most, read from ninja's [n/total] lines.
ninja -C "$work/build" >>"$work/build.log" 2>&1 &
ninja_pid=$!
( while kill -0 "$ninja_pid" 2>/dev/null; do
    sleep 60
    step=$(grep -oE '^\[[0-9]+/[0-9]+\]' "$work/build.log" | tail -n 1)
    [ -n "$step" ] && echo "windows-qt: $step steps" >&2
  done ) &
watch_pid=$!
if ! wait "$ninja_pid"; then
  kill "$watch_pid" 2>/dev/null || true
  grep -B2 -A20 -m1 'FAILED:' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2
  exit 1
fi
kill "$watch_pid" 2>/dev/null || true
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
