#!/usr/bin/env bash
# Starts the real kanaroll.exe under Wine on a virtual X display and checks it
# from outside, as a player would meet it: a document given on the command
# line by a name relative to another working folder opens (its name, 表, ends
# in the byte 0x5C in Shift-JIS, so the caption shows whether the name was
# split at a false backslash), F7 puts its results on the clipboard, a typed
# price is saved with Ctrl+S to the same file, the native Save As dialog
# starts in the document's folder (accepted as shown, it writes the document
# there, not into the working folder), and after exit the document is the
# first recent entry in the registry, by its full path.
# Usage: smoke.sh WINE KANAROLL_EXE   (runs itself under xvfb-run)
set -euo pipefail
wine=$1
exe=$2
here=$(cd "$(dirname "$0")" && pwd)

name=smoke
. "$here/common.sh"
work=$(mktemp -d)
trap 'kill "${app:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The fixture: prices in rows イ and ウ, the ア price empty, a common part.
mkdir -p "$work/docs/sub"
python3 "$here/make-fixture.py" "$work/docs/表.kr" "$work/expected-clipboard.txt" "$work/expected-saved.kr"

"$wine" reg delete 'HKCU\software\Hx\KR' /f >/dev/null 2>&1 || true
doc=$(wine_run winepath -w "$work/docs/表.kr" | tr -d '\r')

# Started in docs\sub with the name "..\表.kr", as from a shortcut whose
# working folder is not the document's.
(cd "$work/docs/sub" && exec "$wine" "$exe" '..\表.kr') >"$work/app.log" 2>&1 &
app=$!
window=$(find_window 60 '^Kanaroll  表\.kr$') \
  || { cat "$work/app.log" >&2; fail "no window titled 'Kanaroll  表.kr'"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

# F7: the 72 result lines on the clipboard.
xdotool key --window "$window" F7
wait_for 10 sh -c 'xclip -o -selection clipboard | grep -q "SPｺﾒﾝﾄ"' || fail "F7 put no results on the clipboard"
xclip -o -selection clipboard | tr -d '\r' >"$work/clipboard.txt"
cmp -s "$work/clipboard.txt" "$work/expected-clipboard.txt" \
  || { diff "$work/expected-clipboard.txt" "$work/clipboard.txt" | head -n 10 >&2; fail "clipboard text differs"; }

# A price typed into the ア cell, then Ctrl+S to the same document.
# The copy button has the focus at start; the ア price is three Tabs on.
xdotool key --window "$window" Tab Tab Tab
xdotool type --window "$window" 777
xdotool key --window "$window" ctrl+s
wait_for 15 cmp -s "$work/docs/表.kr" "$work/expected-saved.kr" \
  || { cmp "$work/docs/表.kr" "$work/expected-saved.kr" >&2 || true; fail "the saved document differs"; }

# 名前を付けて保存 (File, A) opens the native dialog in the document's folder
# with its name filled in: Enter saves it there again.
rm "$work/docs/表.kr"
xdotool key --window "$window" alt+f
sleep 1
xdotool key --window "$window" a
dialog=$(find_window 20 '^名前を付けて保存$') || fail "no Save As dialog"
sleep 1
xdotool key --window "$dialog" Return
wait_for 15 cmp -s "$work/docs/表.kr" "$work/expected-saved.kr" \
  || { ls -R "$work/docs" >&2; fail "Save As accepted as shown did not write the document in its folder"; }
[ ! -e "$work/docs/sub/表.kr" ] || fail "Save As wrote into the working folder"

# Exit, then the document is the newest recent entry.
xdotool key --window "$window" alt+F4 || xdotool windowclose "$window" || true
wait_for 20 sh -c "! kill -0 $app" || fail "the program did not exit"
# reg.exe prints names in the console's code page; its export is UTF-16.
"$wine" reg export 'HKCU\software\Hx\KR' "$(wine_run winepath -w "$work/kr.reg" | tr -d '\r')" /y >/dev/null 2>&1 \
  || fail "no preference key HKCU\\software\\Hx\\KR"
recent=$(iconv -f UTF-16 -t UTF-8 "$work/kr.reg" | tr -d '\r' | grep '^"Recent0"=' || true)
expected="\"Recent0\"=\"${doc//\\/\\\\}\""
[ "$recent" = "$expected" ] || fail "Recent0 is not the document: $recent (expected $expected)"
echo "smoke: window, clipboard, typing, save and recent entry all as expected"
