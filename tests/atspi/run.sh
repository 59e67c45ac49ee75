#!/bin/sh
# Runs read_sheet.py against a Kanaroll program on its own virtual X display
# and in its own D-Bus session (with its own accessibility bus), so that it
# needs no desktop and disturbs none: run.sh KANAROLL
set -eu
here=$(dirname "$0")
program=$1
. "$here/../own-display.sh"
need_tools Xvfb dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' ||
  { echo "missing python3-pyatspi: install the test packages (scripts/deps.sh test)"; exit 1; }

work=$(mktemp -d)
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
start_own_display "$work" 1024x768x24 || exit 1
unset QT_QPA_PLATFORM
# Everything of the session (the accessibility bus, its registry, the
# program) ends with it.
timeout 300 dbus-run-session -- /usr/bin/python3 "$here/read_sheet.py" "$program"
