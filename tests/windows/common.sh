# Shared by the Windows checks that drive a real program from outside:
# source it after setting `name` (the check's name in messages); it re-runs
# the calling script on a virtual X display of its own, then defines fail
# and wait_for. These checks run alone (RUN_SERIAL): each one stops the
# prefix's Wine server, which would end the programs of any other test.

for wineserver in "${wine%/*}/wineserver64" "${wine%/*}/wineserver" wineserver; do
  command -v "$wineserver" >/dev/null 2>&1 && break
done

if [ -z "${KANAROLL_CHECK_DISPLAY:-}" ]; then
  status=0
  env KANAROLL_CHECK_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@" || status=$?
  # The other tests get the prefix back as wine-prefix.sh left it: a server
  # that stays up between their programs, with no desktop on a display
  # (this one is gone).
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  "$wineserver" -p 120 </dev/null >/dev/null 2>&1 || true
  exit "$status"
fi

fail() { echo "$name: $*" >&2; exit 1; }

# Wine's desktop belongs to the display it was started on: a desktop left
# running by the headless tests has none, and windows on it would never
# reach this display. The prefix's Wine server stops here, and the first
# Wine program below starts it again with a desktop on this display.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 4))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

# Runs a Wine command in the foreground. The first Wine program that needs
# them starts Wine's background processes, and they inherit its standard
# output and error: given a pipe (a command substitution, the test runner's
# output), they would hold it open for seconds after the program has ended,
# and the reader would wait for them. The command writes into files instead,
# which are passed on once it has ended.
wine_run() {
  local out err status
  out=$(mktemp) && err=$(mktemp) || return 1
  "$wine" "$@" >"$out" 2>"$err" </dev/null
  status=$?
  cat "$out"
  cat "$err" >&2
  rm -f "$out" "$err"
  return $status
}

# Prints the id of a window whose title matches $2, waiting up to $1 seconds.
# A search can fail with an X error when a window goes away while it looks
# (Wine makes and drops short-lived windows): such a try counts as no match.
find_window() {
  local seconds=$1 pattern=$2 id
  for _ in $(seq $((seconds * 4))); do
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) || id=
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.25
  done
  return 1
}
