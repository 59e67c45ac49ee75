# Shared by the Windows checks that drive a real program from outside:
# source it after setting `name` (the check's name in messages); it re-runs
# the calling script on a virtual X display of its own, then defines fail
# and wait_for.

if [ -z "${KANAROLL_CHECK_DISPLAY:-}" ]; then
  exec env KANAROLL_CHECK_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"
fi

fail() { echo "$name: $*" >&2; exit 1; }

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 4))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}
