#!/usr/bin/env bash
# Builds Kanaroll and starts it. Arguments are passed to the program
# (for example a .kr document to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh app
cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANAROLL_TESTS=OFF >/dev/null
cmake --build build-app --target kanaroll
exec build-app/ui/kanaroll "$@"
