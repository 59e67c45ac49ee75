#!/usr/bin/env bash
# The per-user installer under Wine: builds it from the program just built,
# installs it quietly, checks the files, the Start-menu shortcut and the .kr
# association, opens a document through the association (on a virtual X
# display), uninstalls, and checks that nothing of it is left.
# Usage: msi.sh WINE KANAROLL_EXE HELP_HTML VERSION
set -euo pipefail
wine=$1
exe=$2
help=$3
version=$4
here=$(cd "$(dirname "$0")" && pwd)

name=msi
. "$here/common.sh"
work=$(mktemp -d)
app=
trap '[ -z "$app" ] || kill "$app" 2>/dev/null; "$wine" msiexec /x "$(winpath "$work/kanaroll.msi")" /qn >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
winpath() { wine_run winepath -w "$1" | tr -d '\r'; }
unixpath() { wine_run winepath -u "$1" | tr -d '\r'; }
# A registry key's default value, or nothing when the key is missing.
default_value() {
  wine_run reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*(Default)[[:space:]]*REG_SZ[[:space:]]*//p'
}

mkdir -p "$work/stage/licenses"
cp "$exe" "$work/stage/kanaroll.exe"
cp "$help" "$work/stage/kanaroll.html"
# The licence texts as the zip has them (their wording is not under test).
for f in Kanaroll-LICENSE.txt LGPL-3.0.txt GPL-3.0.txt Qt-source-and-relinking.txt \
         qt-configure-options.txt qt6-base-windows.patch; do
  echo "$f" > "$work/stage/licenses/$f"
done
"$here/../../packaging/windows/make-msi.sh" "$work/stage" "$version" "$work/kanaroll.msi" >/dev/null

wine_run msiexec /i "$(winpath "$work/kanaroll.msi")" /qn || fail "msiexec /i failed"
local_appdata=$(unixpath "$(wine_run cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
appdata=$(unixpath "$(wine_run cmd /c echo %APPDATA% | tr -d '\r')")
installed=$local_appdata/Programs/Kanaroll
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Kanaroll.lnk"
for f in kanaroll.exe kanaroll.html licenses/LGPL-3.0.txt; do
  cmp -s "$installed/$f" "$work/stage/$f" || fail "$installed/$f is not installed"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(default_value 'HKCU\Software\Classes\.kr')" = Kanaroll.Document ] || fail ".kr is not associated"
command=$(default_value 'HKCU\Software\Classes\Kanaroll.Document\shell\open\command')
expected_command="\"$(winpath "$installed")\\kanaroll.exe\" \"%1\""
[ "$command" = "$expected_command" ] || fail "open command is '$command', not '$expected_command'"

# A double-click: the shell runs the open command with the document for %1.
# (Wine's shell reads associations from HKLM only, not the per-user ones
# Windows merges in, so the test runs the command as the shell would.)
python3 "$here/make-fixture.py" "$work/mare.kr" "$work/unused1" "$work/unused2"
program=$(sed -E 's/^"([^"]*)" .*/\1/' <<<"$command")
argument=$(sed -E 's/^"[^"]*" "([^"]*)"$/\1/' <<<"$command")
argument=${argument//%1/$(winpath "$work/mare.kr")}
"$wine" "$program" "$argument" >/dev/null 2>&1 &
# The program this check started, by its pid: another Kanaroll under Wine on
# this machine (a player's, another run's) is never looked for or ended.
app=$!
window=$(find_window 60 '^Kanaroll  mare\.kr$') || fail "the association did not open the document"
# Closed as a player closes it; ended by its pid only when that does not end it.
xdotool key --window "$window" alt+F4 2>/dev/null || true
if ! wait_for 20 sh -c "! kill -0 $app"; then
  kill "$app" 2>/dev/null || true
  # A program still ending holds its folder, which the uninstaller then
  # leaves: on a busy machine that takes a while.
  wait_for 30 sh -c "! kill -0 $app" || fail "kanaroll.exe does not end"
fi
wait "$app" 2>/dev/null || true
app=

wine_run msiexec /x "$(winpath "$work/kanaroll.msi")" /qn || fail "msiexec /x failed"
[ ! -e "$installed" ] || fail "$installed is left after uninstalling"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left after uninstalling"
for key in 'HKCU\Software\Classes\.kr' 'HKCU\Software\Classes\Kanaroll.Document' 'HKCU\Software\Kanaroll'; do
  if "$wine" reg query "$key" >/dev/null 2>&1; then fail "$key is left after uninstalling"; fi
done
echo "msi: installed, associated, opened a .kr, uninstalled, nothing left"
