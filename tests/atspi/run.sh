#!/bin/sh
# Runs read_sheet.py against a Kanaroll program on its own virtual X display
# and in its own D-Bus session (with its own accessibility bus), so that it
# needs no desktop and disturbs none: run.sh KANAROLL
set -eu
here=$(dirname "$0")
program=$1
for tool in Xvfb dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] ||
    { echo "missing $tool: install the test packages (scripts/deps.sh test)"; exit 1; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' ||
  { echo "missing python3-pyatspi: install the test packages (scripts/deps.sh test)"; exit 1; }

# The display: Xvfb picks a free number and writes it to the pipe.
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=$(timeout 30 head -n 1 "$work/display" || true)
if [ -z "$display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi
DISPLAY=:$display
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Everything of the session (the accessibility bus, its registry, the
# program) ends with it.
timeout 300 dbus-run-session -- /usr/bin/python3 "$here/read_sheet.py" "$program"
