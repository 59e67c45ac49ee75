#!/usr/bin/env bash
# マクロ互換モード of the real kanaroll.exe under Wine, driven as a keyboard
# macro tool drives it (tests/peers/macro.py): xdotool types the whole walk
# ahead at 1 ms a key, on a virtual display with a window manager, as on a
# player's desktop.
# Usage: macro.sh WINE KANAROLL_EXE   (runs itself under xvfb-run)
set -euo pipefail
wine=$1
exe=$2
here=$(cd "$(dirname "$0")" && pwd)

name="macro"
. "$here/common.sh"
status=0
PATH=/usr/bin:/bin:$PATH timeout -k 10 280 /usr/bin/python3 "$here/../peers/macro.py" --wine "$wine" "$exe" || status=$?
# The program's Wine processes end with the prefix's server (common.sh).
[ "$status" -eq 0 ] || fail "the macro checks failed"
