#!/bin/sh
# The window icon as the window manager reads it: the real program on a
# virtual X display of its own, its main window's _NET_WM_ICON property.
# It must hold the small sizes title bars and task bars use and nothing
# larger (every size held is sent to the X server at start):
# window-icon.sh KANAROLL
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../own-display.sh"
need_tools Xvfb xdotool xprop

work=$(mktemp -d)
xvfb=
kanaroll=
cleanup() {
  [ -z "$kanaroll" ] || { kill "$kanaroll" 2>/dev/null; wait "$kanaroll" 2>/dev/null; } || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_own_display "$work" 1024x768x24 || exit 1

# A home of its own, so that no preference or recovery copy of the user's
# is read or written.
HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
  QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
kanaroll=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$kanaroll" 2>/dev/null | head -n 1 || true)
if [ -z "$window" ]; then
  echo "no window of the program appeared:"; cat "$work/program.log"; exit 1
fi
sizes=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
echo "window icon sizes: $sizes"
expected='Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) '
if [ "$sizes" != "$expected" ]; then
  echo "expected: $expected"; exit 1
fi
