# Shell helpers (POSIX sh, sourced) for checks that run the real program on
# a virtual X display of their own.

# Ends the check when one of the named tools is not there.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "$tool" ] ||
      { echo "missing $tool: install the test packages (scripts/deps.sh test)"; exit 1; }
  done
}

# Starts Xvfb on a display number it picks itself (it writes the number to a
# pipe in WORK) with a screen of SIZE (1024x768x24, say), and exports
# DISPLAY. Sets `xvfb` to its pid: the caller ends it. Its log is
# WORK/xvfb.log. Returns 1, having printed the log, when it does not start.
start_own_display() {
  mkfifo "$1/display"
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  display=$(timeout 30 head -n 1 "$1/display" || true)
  if [ -z "$display" ]; then
    echo "Xvfb did not start:"; cat "$1/xvfb.log"; return 1
  fi
  DISPLAY=:$display
  export DISPLAY
  unset WAYLAND_DISPLAY
}
