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
. "$here/../own-display.sh"
need_tools Xvfb dbus-run-session xdotool openbox

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_own_display "$work" 1280x1024x24 || exit 1
unset QT_QPA_PLATFORM QT_IM_MODULE XMODIFIERS GTK_IM_MODULE
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Everything of the session ends with it; the check ends what it started.
timeout 600 dbus-run-session -- python3 "$here/$check.py" "$@"
