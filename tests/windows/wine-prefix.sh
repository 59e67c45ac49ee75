#!/bin/sh
# Makes the Wine prefix the Windows tests share (WINEPREFIX) and starts a
# Wine server that stays up between the tests (a cold start costs seconds per
# test program). It looks like a Japanese Windows:
# - Wine's dialog fonts come out as a serif face on a Linux font set: the
#   prefix maps them to IPAPGothic, as font substitutes and as Wine's font
#   replacements ("MS Shell Dlg", the face menus, message boxes and the input
#   box ask for, is otherwise a serif face under a Japanese locale). A
#   backslash then shows as the yen sign, as on Japanese Windows.
# - The caption buttons' glyphs come from Marlett (fonts-wine), copied into
#   the prefix's font folder.
# The widget-test program's windows on a virtual display (scaled-widgets.sh)
# are left unmanaged: there is no window manager there, and Wine would wait
# about two seconds for one each time a window shows.
# Usage: wine-prefix.sh WINE WINESERVER
wine=$1
wineserver=$2
marlett=/usr/share/wine/fonts/marlett.ttf
if [ ! -f "$marlett" ]; then
  echo "wine-prefix: $marlett is missing: install fonts-wine (scripts/deps.sh test)" >&2
  exit 1
fi
mkdir -p "$WINEPREFIX"
# Wine's background processes must not hold on to ctest's output pipes.
exec </dev/null >/dev/null 2>&1
"$wineserver" -p 120 || true
"$wine" wineboot --init || exit 1
# Wine's own fonts (fonts-wine) are not found where Debian puts them; in the
# system's font folder, as on Windows, they are.
cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/" || exit 1
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for face in "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Tahoma"; do
  "$wine" reg add "$key" /v "$face" /t REG_SZ /d IPAPGothic /f || exit 1
done
for face in "MS Shell Dlg" "MS Shell Dlg 2"; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAPGothic /f || exit 1
done
"$wine" reg add 'HKCU\Software\Wine\AppDefaults\test_widgets.exe\X11 Driver' \
  /v Managed /t REG_SZ /d N /f || exit 1
