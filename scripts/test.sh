#!/usr/bin/env bash
# Builds Kanaroll and runs every test: the unit and widget tests (headless),
# the install check, the Debian package (built, checked and, in CI as root,
# installed and removed), a short run of each fuzz target, and the Windows
# program with its tests cross-built with MinGW-w64 and run under Wine (the
# fuzz runs go in the background beside the Windows tests).
#
# KANAROLL_SKIP_WINDOWS=1 leaves out the Windows stage (for a quick run at
# your desk; CI always runs it).
#
# The last line is always "tests: N passed, M failed"; a stage that does not
# build or whose tests do not run to the end counts as a failure there, and
# the exit status is 1 whenever M is not 0.
set -uo pipefail
cd "$(dirname "$0")/.."

total_pass=0
total_fail=0
stage_times=()

# Counts one failure that no test summary reports.
fail() {
  echo "$*"
  total_fail=$((total_fail + 1))
}

# Prints the stage times and the closing line, then exits.
finish() {
  if [ ${#stage_times[@]} -gt 0 ]; then
    local joined
    joined=$(printf ', %s' "${stage_times[@]}")
    echo "stage times: ${joined#, }"
  fi
  echo "tests: $total_pass passed, $total_fail failed"
  [ "$total_fail" -eq 0 ] && exit 0
  exit 1
}

# Records how long a stage took since `start` (seconds since the epoch), or
# `seconds` long when given; `note` follows the time.
stage_time() {
  local name=$1 start=$2 took=${3:-} note=${4:-}
  [ -n "$took" ] || took=$(($(date +%s) - start))
  stage_times+=("$name $((took / 60))m$(printf '%02d' $((took % 60)))s${note:+ $note}")
}

scripts/deps.sh test || { fail "the packages the tests need could not be installed"; finish; }

export QT_QPA_PLATFORM=offscreen
# The compiler cache keys on paths relative to the checkout, so a fresh clone
# in another folder reuses what an earlier one compiled.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
jobs=$(nproc)

# Counts the test cases of a CTest JUnit report: prints "PASSED FAILED
# SKIPPED". A test that did not run counts as failed (a missing program, a
# failed fixture), unless it skipped itself (SKIP_RETURN_CODE and the like);
# a disabled test counts nowhere.
junit_counts() {
  awk '
    function settle() { if (pending) failed++; pending = 0 }
    /<testcase / {
      settle()
      status = ""
      if (match($0, /status="[a-z]*"/)) status = substr($0, RSTART + 8, RLENGTH - 9)
      if (status == "run") passed++
      else if (status == "fail") failed++
      else if (status == "notrun") pending = 1
      next
    }
    pending && /<skipped message="SKIP_/ { skipped++; pending = 0; next }
    pending && /<skipped/ { failed++; pending = 0; next }
    END { settle(); printf "%d %d %d\n", passed, failed, skipped }
  ' "$1"
}

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
  local dir=$1; shift
  local junit
  junit=$(mktemp)
  (cd "$dir" && ctest --output-on-failure --output-junit "$junit" -j "$jobs" "$@")
  count_ctest "$dir" "$junit" $?
}

# Adds the counts of a finished ctest run in `dir`, read from its JUnit
# report `junit` (removed here), to the totals; `rc` is ctest's exit status.
# A run that leaves no report with tests in it (ctest itself failed, or found
# no tests) or exits with an error that the report does not show counts as
# one failure.
count_ctest() {
  local dir=$1 junit=$2 rc=$3 passed failed skipped
  if ! grep -q '<testsuite' "$junit"; then
    fail "ctest in $dir did not finish"
    rm -f "$junit"
    return
  fi
  read -r passed failed skipped < <(junit_counts "$junit")
  rm -f "$junit"
  if [ $((passed + failed + skipped)) -eq 0 ]; then
    fail "ctest in $dir found no tests"
    return
  fi
  [ "$skipped" -gt 0 ] && echo "($skipped skipped in $dir)"
  total_pass=$((total_pass + passed))
  total_fail=$((total_fail + failed))
  if [ "$failed" -eq 0 ] && [ "$rc" -ne 0 ]; then
    fail "ctest in $dir exited with status $rc"
  fi
}

build() {
  local dir=$1; shift
  # A folder configured with a toolchain file that is no longer there (one
  # renamed since) is configured afresh: CMake would look for the old one.
  local fresh=() toolchain
  toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null)
  [ -n "$toolchain" ] && [ ! -f "$toolchain" ] && fresh=(--fresh)
  if ! { cmake "${fresh[@]}" -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"; }; then
    fail "build in $dir failed"
    return 1
  fi
}

echo "== native build and tests =="
start=$(date +%s)
native_built=false
if build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANAROLL_BENCH=ON; then
  native_built=true
  run_ctest build-test -LE peers
fi
stage_time native "$start"

# The real program with what players drive it with: a real input method
# (IBus with Anthy) and a keyboard macro typing ahead, each on a display of
# its own, one at a time.
echo "== real peers: input method and keyboard macro =="
start=$(date +%s)
if $native_built; then
  run_ctest build-test -L peers
fi
stage_time "real peers" "$start"

echo "== Debian package =="
start=$(date +%s)
if KANAROLL_DEB_BUILD=build-deb scripts/package-linux.sh; then
  # Installing and removing the package changes the system: only CI, as
  # root on a machine that is thrown away, does that part.
  if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    run_ctest build-deb -L package
  else
    echo "(installing and removing the package: left to CI)"
    run_ctest build-deb -L package -LE system
  fi
else
  fail "the Debian package could not be built"
fi
stage_time package "$start"

# The fuzz targets are built here; their short runs take a fixed time each
# and need nothing else, so they go in the background beside the Windows
# tests, at a lower priority so that the checks driving real windows keep
# their pace. Their output follows the Windows stage.
echo "== fuzz targets: build =="
start=$(date +%s)
fuzz_built=false
if build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKANAROLL_FUZZ=ON -DKANAROLL_GUI=OFF -DKANAROLL_TESTS=OFF; then
  fuzz_built=true
fi
fuzz_build_took=$(($(date +%s) - start))
fuzz_pid=
fuzz_beside=
trap '[ -z "$fuzz_pid" ] || kill "$fuzz_pid" 2>/dev/null' EXIT

# Starts the fuzz runs in the background, once. What ctest keeps of a run's
# output is its end: a crash report, or the final figures for fuzz_figures.
start_fuzz_runs() {
  $fuzz_built && [ -z "$fuzz_pid" ] || return 0
  if ! { fuzz_log=$(mktemp) && fuzz_junit=$(mktemp); }; then
    fuzz_built=false
    fail "the fuzz runs could not be started"
    return
  fi
  fuzz_began=$(date +%s)
  (cd build-fuzz && exec nice -n 10 ctest --output-on-failure --output-junit "$fuzz_junit" \
    --test-output-size-passed 20000 --test-output-truncation head -j "$jobs" -L fuzz) \
    >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
}

# Prints how much each fuzz target did, from the fuzzers' final figures in
# the JUnit report.
fuzz_figures() {
  awk '
    /<testcase / && match($0, /name="[^"]*"/) { name = substr($0, RSTART + 6, RLENGTH - 7) }
    /DONE +cov:/ { done = $0 }
    /stat::number_of_executed_units:/ {
      cov = done; sub(/.*cov: */, "", cov); sub(/ .*/, "", cov)
      ft = done; sub(/.*ft: */, "", ft); sub(/ .*/, "", ft)
      printf "%s: %s inputs run, %s edges and %s features covered\n", name, $NF, cov, ft
    }
  ' "$1"
}

# Waits for the fuzz runs (started now when nothing went beside them), prints
# their output and adds their counts and time.
finish_fuzz_runs() {
  local rc ended
  if ! $fuzz_built; then
    stage_time fuzz "" "$fuzz_build_took"
    return
  fi
  start_fuzz_runs
  wait "$fuzz_pid"
  rc=$?
  fuzz_pid=
  # The report is written as the runs end.
  ended=$(date +%s)
  grep -q '<testsuite' "$fuzz_junit" && ended=$(stat -c %Y "$fuzz_junit")
  echo "== fuzz targets: short runs${fuzz_beside:+ (beside the Windows tests)} =="
  cat "$fuzz_log"
  rm -f "$fuzz_log"
  fuzz_figures "$fuzz_junit"
  count_ctest build-fuzz "$fuzz_junit" "$rc"
  stage_time fuzz "" $((fuzz_build_took + ended - fuzz_began)) "${fuzz_beside:+(runs beside the Windows tests)}"
}

if [ "${KANAROLL_SKIP_WINDOWS:-}" = 1 ]; then
  echo "== Windows program and tests under Wine: skipped (KANAROLL_SKIP_WINDOWS=1) =="
  stage_times+=("Windows skipped")
else
  echo "== Windows program and tests under Wine =="
  export WINEPREFIX="${KANAROLL_WINEPREFIX:-$PWD/build-win/wineprefix}" WINEDEBUG=-all
  # Qt for Windows is built once per machine (the better part of an hour);
  # later runs reuse it from the cache.
  start=$(date +%s)
  windows_qt=$(scripts/windows-qt.sh | tail -n 1)
  qt_status=$?
  stage_time "Qt for Windows" "$start"
  if [ "$qt_status" -eq 0 ] && [ -d "$windows_qt" ]; then
    start=$(date +%s)
    if build build-win -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-kanaroll.cmake \
        -DKANAROLL_WINDOWS_QT="$windows_qt" -DKANAROLL_GUI=ON -DKANAROLL_BENCH=ON; then
      stage_time "Windows build" "$start"
      start_fuzz_runs
      fuzz_beside=1
      start=$(date +%s)
      run_ctest build-win
      stage_time "Windows tests" "$start"
    else
      stage_time "Windows build" "$start"
    fi
  else
    fail "Qt for Windows could not be built"
  fi
fi

finish_fuzz_runs
finish
