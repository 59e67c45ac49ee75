#!/bin/sh
# Runs a check with real peers (CHECK.py beside this script) on a virtual X
# display and in a D-Bus session of its own, in a home folder of its own, so
# that it needs no desktop, and disturbs none and no other run on the same
# machine: run.sh CHECK ARGUMENTS...
# Debian's own python3 (with its gi bindings) comes first on the PATH.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
check=$1
shift
PATH=/usr/bin:/bin:$PATH
export PATH
for tool in Xvfb dbus-run-session xdotool openbox; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "missing $tool: install the test packages (scripts/deps.sh test)"; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=$(timeout 30 head -n 1 "$work/display" || true)
if [ -z "$display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi
DISPLAY=:$display
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_IM_MODULE XMODIFIERS GTK_IM_MODULE
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Everything of the session ends with it; the check ends what it started.
timeout 600 dbus-run-session -- python3 "$here/$check.py" "$@"
