#!/usr/bin/env bash
# Builds the per-user installer from a folder laid out as the zip is:
# kanaroll.exe, kanaroll.html and the licence texts in licenses/. Usage: make-msi.sh STAGE_DIR VERSION OUTPUT.msi
set -euo pipefail
stage=$1
version=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v wixl >/dev/null || { echo "make-msi: wixl not found (Debian package wixl)" >&2; exit 1; }
for f in kanaroll.exe kanaroll.html licenses/Kanaroll-LICENSE.txt licenses/LGPL-3.0.txt \
         licenses/GPL-3.0.txt licenses/Qt-source-and-relinking.txt \
         licenses/qt-configure-options.txt licenses/qt6-base-windows.patch; do
  [ -f "$stage/$f" ] || { echo "make-msi: $stage/$f is missing" >&2; exit 1; }
done
# The icon Add/Remove Programs shows (not installed).
cp "$here/../../data/icons/kanaroll.ico" "$stage/kanaroll.ico"
# wixl takes the sources relative to the folder it runs in.
out=$(realpath -m "$out")
cd "$stage"
wixl -D Version="$version" -D Manufacturer=Kanaroll -D Stage=. -o "$out" "$here/kanaroll.wxs"
