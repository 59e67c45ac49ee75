#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench) and runs every one, printing
# their figures and ratios, then every goal again with its verdict ("target:"
# lines). Extra arguments go to cmake, for example
#   scripts/bench.sh -DKANAROLL_GUI=OFF
# Where valgrind is, the verdicts on start-up and paint work go by
# instruction counts (callgrind), which repeat where wall time swings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANAROLL_BENCH=ON \
  -DKANAROLL_TESTS=OFF "$@" >/dev/null
cmake --build build-bench -j "$(nproc)"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
while IFS= read -r exe; do
  echo "== ${exe#build-bench/} =="
  if [ "${exe##*/}" = bench_startup ] && command -v xvfb-run >/dev/null; then
    # Start-up on the X11 platform, on a virtual display: the window icon and
    # what goes to the X server before the first paint count there.
    echo "(on the xcb platform, on a virtual display)"
    env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x800x24' "$exe" | tee -a "$log" ||
      status=1
  else
    "$exe" | tee -a "$log" || status=1
  fi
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
    build-bench/bench/ui/bench_startup 15 --wine "$wine" build-win/bench/ui | tee -a "$log" || status=1
  echo
fi

echo "== every goal =="
grep '^target: ' "$log" | sed 's/^target: //'
exit $status
