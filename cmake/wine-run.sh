#!/bin/sh
# Runs a Windows program under Wine for a test: WINE PROGRAM [ARGUMENTS...].
#
# The first program that needs them starts Wine's background processes
# (services.exe, winedevice.exe, rpcss.exe, explorer.exe, ...), and they
# inherit its standard output and error. Given the test runner's pipes, they
# would hold them open until they end, seconds after the program itself, and
# the runner would wait for them each time. The program writes into a file
# instead, which the background processes may keep, and the file is passed
# on once the program has ended.
wine=$1
shift
log=$(mktemp) || exit 1
"$wine" "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit $status
