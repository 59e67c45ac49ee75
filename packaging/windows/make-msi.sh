#!/usr/bin/env bash
# Builds the per-user installer from a folder that holds kanaroll.exe and
# kanaroll.html. Usage: make-msi.sh STAGE_DIR VERSION OUTPUT.msi
set -euo pipefail
stage=$1
version=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v wixl >/dev/null || { echo "make-msi: wixl not found (Debian package wixl)" >&2; exit 1; }
for f in kanaroll.exe kanaroll.html; do
  [ -f "$stage/$f" ] || { echo "make-msi: $stage/$f is missing" >&2; exit 1; }
done
# wixl takes the sources relative to the folder it runs in.
out=$(realpath -m "$out")
cd "$stage"
wixl -D Version="$version" -D Manufacturer=Kanaroll -D Stage=. -o "$out" "$here/kanaroll.wxs"
