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
exit $status
