#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench) and runs every one, printing
# their figures and ratios. Extra arguments go to cmake, for example
#   scripts/bench.sh -DKANAROLL_GUI=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANAROLL_BENCH=ON \
  -DKANAROLL_TESTS=OFF "$@" >/dev/null
cmake --build build-bench -j "$(nproc)"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
while IFS= read -r exe; do
  echo "== ${exe#build-bench/} =="
  "$exe" || status=1
  echo
done < <(find build-bench/bench -type f -name 'bench_*' -perm -u+x | sort)

# The Windows program under Wine, when scripts/test.sh or
# scripts/package-windows.sh has built it: start-up on a virtual display with
# the real Windows platform.
if [ -f build-win/bench/ui/startup_kanaroll.exe ] && [ -x build-bench/bench/ui/bench_startup ]; then
  echo "== Windows: bench_startup under Wine =="
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  export WINEPREFIX="${KANAROLL_WINEPREFIX:-$PWD/build-win/wineprefix}" WINEDEBUG=-all
  env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1280x800x24' \
    build-bench/bench/ui/bench_startup 15 --wine "$wine" build-win/bench/ui || status=1
fi
exit $status
