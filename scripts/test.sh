#!/usr/bin/env bash
# Builds Kanaroll and runs every test: the unit and widget tests (headless),
# the install check, a short run of each fuzz target, and the Windows
# program with its tests cross-built with MinGW-w64 and run under Wine.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
total_pass=0
total_fail=0
status=0

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
  local dir=$1; shift
  local log
  log=$(mktemp)
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log"
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    if grep -q 'No tests were found' "$log"; then rm -f "$log"; return; fi
    echo "ctest in $dir did not finish"; status=1; rm -f "$log"; return
  fi
  local failed all
  failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  all=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  total_pass=$((total_pass + all - failed))
  total_fail=$((total_fail + failed))
  [ "$failed" -eq 0 ] || status=1
  rm -f "$log"
}

build() {
  local dir=$1; shift
  if ! { cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"; }; then
    echo "build in $dir failed"
    status=1
    total_fail=$((total_fail + 1))
    return 1
  fi
}

echo "== native build and tests =="
if build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANAROLL_BENCH=ON; then
  run_ctest build-test
fi

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets (short runs) =="
  if build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DKANAROLL_FUZZ=ON -DKANAROLL_GUI=OFF -DKANAROLL_TESTS=OFF; then
    run_ctest build-fuzz -L fuzz
  fi
fi

if [ -f cmake/mingw-w64.cmake ]; then
  echo "== Windows program and tests under Wine =="
  export WINEPREFIX="${KANAROLL_WINEPREFIX:-$PWD/build-win/wineprefix}" WINEDEBUG=-all
  # Qt for Windows is built once per machine (the better part of an hour);
  # later runs reuse it from the cache.
  if windows_qt=$(scripts/windows-qt.sh | tail -n 1) && [ -d "$windows_qt" ]; then
    if build build-win -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DKANAROLL_WINDOWS_QT="$windows_qt" -DKANAROLL_GUI=ON -DKANAROLL_BENCH=ON; then
      run_ctest build-win -j 1
    fi
  else
    echo "Qt for Windows could not be built"
    status=1
    total_fail=$((total_fail + 1))
  fi
fi

echo "tests: $total_pass passed, $total_fail failed"
exit $status
