#!/usr/bin/env bash
# Builds Kanaroll for Windows (and the Qt it needs, once per machine) and
# writes the two ways it is handed out into dist/:
#   kanaroll-<version>-windows-x86_64.zip  unzip and run
#   kanaroll-<version>-windows-x86_64.msi  per-user installer (Start menu, .kr)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# The test set of packages has the cross compiler, Wine and wixl.
scripts/deps.sh test

qt=$(scripts/windows-qt.sh | tail -n 1)
build=${KANAROLL_WINDOWS_BUILD:-build-win}
# Configured afresh: what is packed comes from these options alone, whatever
# the folder was configured with before (another toolchain file among them).
cmake --fresh -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-kanaroll.cmake -DKANAROLL_WINDOWS_QT="$qt" -DKANAROLL_GUI=ON >/dev/null
cmake --build "$build" --target kanaroll kanaroll_help
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=kanaroll-$version-windows-x86_64

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/$name
mkdir -p "$dir/licenses"
x86_64-w64-mingw32-strip -o "$dir/kanaroll.exe" "$build/ui/kanaroll.exe"
cp help/kanaroll.html "$dir/"
# Texts for Windows players: Shift-JIS with CR LF, as Notepad everywhere reads them.
to_windows_text() { sed 's/$/\r/' "$1" | iconv -f UTF-8 -t CP932 > "$2"; }
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
sed "s/@VERSION@/$version/" packaging/windows/readme-ja.txt > "$stage/readme.txt"
to_windows_text "$stage/readme.txt" "$dir/はじめにお読みください.txt"
sed "s/@QT_SOURCE_VERSION@/$qt_version/g" packaging/windows/Qt-source-and-relinking.txt > "$stage/relink.txt"
to_windows_text "$stage/relink.txt" "$dir/licenses/Qt-source-and-relinking.txt"
to_windows_text LICENSE "$dir/licenses/Kanaroll-LICENSE.txt"
to_windows_text /usr/share/common-licenses/LGPL-3 "$dir/licenses/LGPL-3.0.txt"
to_windows_text /usr/share/common-licenses/GPL-3 "$dir/licenses/GPL-3.0.txt"
cat patches/qt6-base/*.patch > "$dir/licenses/qt6-base-windows.patch"
scripts/windows-qt.sh --print-options > "$stage/options.txt"
to_windows_text "$stage/options.txt" "$dir/licenses/qt-configure-options.txt"

mkdir -p dist
rm -f "dist/$name.zip" "dist/$name.msi"
# Names are stored as UTF-8 with the UTF-8 flag, which Windows' own zip
# folders read, so the Japanese read-me keeps its name.
python3 - "$stage" "$name" "$root/dist/$name.zip" <<'PY'
import os, sys, zipfile
stage, name, out = sys.argv[1:4]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for folder, _, files in sorted(os.walk(os.path.join(stage, name))):
        for f in sorted(files):
            path = os.path.join(folder, f)
            z.write(path, os.path.relpath(path, stage))
PY
msi_stage=$stage/msi
cp -r "$dir" "$msi_stage"
packaging/windows/make-msi.sh "$msi_stage" "$version" "dist/$name.msi"
ls -l "dist/$name.zip" "dist/$name.msi" | awk '{print $5, $9}'
