#!/usr/bin/env bash
# Runs a widget test program under Wine on Qt's own Windows platform (not the
# offscreen one), on a virtual X display, with Windows' display scale set as
# a player sets it: the prefix's LogPixels (120 is 125 %, 168 is 175 %).
# The program's tests are told the scale to expect (KANAROLL_EXPECTED_DPR),
# so that a setting that did not take hold fails instead of testing 100 %.
# The prefix's scale is 96 again afterwards.
# Usage: scaled-widgets.sh WINE TEST_EXE DPI [ARGUMENT...]
#   (the arguments go to the test program, e.g. the cases to run)
set -euo pipefail
wine=$1
exe=$2
dpi=$3
here=$(cd "$(dirname "$0")" && pwd)

name="scaled widgets at $dpi DPI"
. "$here/common.sh"
shift 3  # after common.sh, which may start this script again on a display
work=$(mktemp -d)
restore() {
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap restore EXIT

wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null \
  || fail "LogPixels could not be set"
# The scale is read when the prefix's server starts.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true

expected=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
status=0
# Bounded: a program that hangs on a real window ends here, not at the
# runner's time-out.
WINEQT_QPA_PLATFORM=windows KANAROLL_EXPECTED_DPR=$expected \
  timeout -k 10 540 "$wine" "$exe" "$@" >"$work/out.txt" 2>&1 </dev/null || status=$?
cat "$work/out.txt"
[ "$status" -eq 0 ] || fail "$(basename "$exe") failed (exit status $status)"
