#!/usr/bin/env bash
# The README's from-source configure command, as written, on a machine with
# the build packages alone (scripts/deps.sh app): it must need nothing that
# only the tests' packages bring. GoogleTest and Google Benchmark are hidden
# from CMake, as a machine without them has neither; the configure runs in a
# folder of its own and builds nothing.
#
# Usage: check-readme-build.sh SOURCE_DIR
# Exit status: 0 the command configures, 1 it does not (or is not found).
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
source=$1

# The first configure command under "Building from source".
line=$(sed -n '/^### Building from source/,/^##* /{/^    cmake -S \. -B build /p;}' "$source/README.md" | head -n 1)
[ -n "$line" ] || { echo "FAIL: no configure command under 'Building from source' in README.md"; exit 1; }
read -ra words <<<"$line"
line=${words[*]}

work=$(mktemp -d "${TMPDIR:-/tmp}/kanaroll-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The command's own words, its build folder put in the work folder.
args=()
for ((i = 1; i < ${#words[@]}; i++)); do
  if [ "${words[i]}" = -B ]; then
    args+=(-B "$work/build")
    i=$((i + 1))
  else
    args+=("${words[i]}")
  fi
done

cd "$source" || exit 1
if ! cmake "${args[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL: the README's configure command ($line) needs more than the build packages"
  exit 1
fi
echo "ok: $line"
