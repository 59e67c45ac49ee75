#!/usr/bin/env bash
# Screenshots of the Windows program under Wine on a Japanese system at each
# Windows display scale (100, 125, 150, 175 and 200 %: Wine's LogPixels 96,
# 120, 144, 168 and 192) on a 1280x800 screen, to check by eye that every
# window fits and nothing overlaps: the main window, the version dialog, the
# settings dialog, the common-part dialog, the guided entry's input box and
# the help window.
# Each is a PNG of the whole screen, named after the window and the scale
# (main-150.png, version-150.png, ...), written into FOLDER.
#
# Usage: scripts/windows-screenshots.sh FOLDER   (runs itself on a virtual display;
# scripts/deps.sh screenshots installs what it needs)
# The program is build-win/ui/kanaroll.exe (build it with scripts/test.sh or
# cmake --build build-win), or KANAROLL_EXE. The Wine prefix is a Japanese
# one of its own, build-win/wineprefix-ja (KANAROLL_SCREENSHOT_PREFIX), made
# at the first run, so the test prefix keeps its settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
exe=${KANAROLL_EXE:-$root/build-win/ui/kanaroll.exe}
[ -f "$exe" ] || { echo "$exe is missing: build build-win first" >&2; exit 2; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

export WINEPREFIX=${KANAROLL_SCREENSHOT_PREFIX:-$root/build-win/wineprefix-ja}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# A Japanese system: the glibc locale Wine takes its own from, compiled once
# into the user's cache (Debian's locales package has the source).
locales=${XDG_CACHE_HOME:-$HOME/.cache}/locale
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi
export LOCPATH=$locales
export LANG=ja_JP.UTF-8

name=windows-screenshots
# Runs this script again on a 1280x800 virtual display; wait_for and
# wine_run.
. "$root/tests/windows/common.sh"
# A failure leaves the screen as it was then beside the screenshots.
fail() {
  import -window root "$out/failure.png" 2>/dev/null || true
  echo "$name: $* (the screen then: $out/failure.png)" >&2
  exit 1
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$root/tests/windows/wine-prefix.sh" "$wine" "$wineserver" || fail "the Wine prefix could not be made"
fi
rm -f "$out/failure.png"
# Copies left by a run that was stopped would be offered at start.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/kanaroll/recovery
wm=
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
fi
app=
trap 'kill $app $wm 2>/dev/null || true; "$wineserver" -k >/dev/null 2>&1 || true' EXIT

# Prints the id of a shown window whose title matches $2, waiting up to $1
# seconds (Wine keeps hidden windows of the same title too).
find_shown() {
  local seconds=$1 pattern=$2 id
  for _ in $(seq $((seconds * 4))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || id=
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.25
  done
  return 1
}

# Shows a window with a key, takes the screen, closes it with another key.
# shoot FILE TITLE_PATTERN OPEN_KEYS CLOSE_KEYS
shoot() {
  local file=$1 title=$2 open=$3 close=$4 dialog
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # shellcheck disable=SC2086
  xdotool key --window "$window" $open
  dialog=$(find_shown 20 "$title") || fail "no window titled $title after $open"
  sleep 1
  import -window root "$out/$file"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  # A key sent while the window is still taking the focus can go astray:
  # it is sent again.
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    xdotool key --window "$dialog" $close 2>/dev/null || true
    wait_for 5 sh -c "! xdotool search --onlyvisible --name '$title'" && return 0
  done
  fail "$title did not close"
}

for dpi in 96 120 144 168 192; do
  percent=$((dpi * 100 / 96))
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null \
    || fail "LogPixels could not be set"
  "$wine" "$exe" >/dev/null 2>&1 </dev/null &
  app=$!
  window=$(find_shown 60 '^Kanaroll$') || fail "no main window at $percent %"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 2
  import -window root "$out/main-$percent.png"
  shoot "version-$percent.png" '^バージョン情報$' 'alt+h a' Return
  shoot "settings-$percent.png" '^環境設定$' 'ctrl+e' Escape
  shoot "commonpart-$percent.png" '^共通部分$' F3 Return
  shoot "inputbox-$percent.png" '^ア　価格$' F9 Escape
  shoot "help-$percent.png" '^Kanaroll ヘルプ$' F1 alt+F4
  # The common part's OK counts as a change: the close asks, and いいえ
  # leaves without saving.
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+F4 2>/dev/null || true
    if question=$(find_shown 5 '^確認'); then
      xdotool key --window "$question" n 2>/dev/null || true
    fi
    wait_for 10 sh -c "! kill -0 $app" && break
  done
  kill -0 "$app" 2>/dev/null && fail "the program did not end at $percent %"
  app=
done
wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null || true
ls "$out"/*.png
