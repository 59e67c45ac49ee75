#!/usr/bin/env bash
# Runs a Windows test program that makes a console of its own (AllocConsole)
# on a virtual X display: Wine's consoles need a display to start.
# Usage: console.sh WINE TEST_EXE   (runs itself under xvfb-run)
set -euo pipefail
wine=$1
exe=$2
here=$(cd "$(dirname "$0")" && pwd)

name=console
. "$here/common.sh"
wine_run "$exe"
