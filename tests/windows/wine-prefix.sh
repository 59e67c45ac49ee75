#!/bin/sh
# Makes the Wine prefix the Windows tests share (WINEPREFIX) and starts a
# Wine server that stays up between the tests (a cold start costs seconds per
# test program). Wine's own dialog fonts come out as a serif face on a Linux
# font set; the prefix maps them to IPAPGothic so that windows look as they
# do on Windows. The widget-test program's windows on a virtual display
# (scaled-widgets.sh) are left unmanaged: there is no window manager there,
# and Wine would wait about two seconds for one each time a window shows.
# Usage: wine-prefix.sh WINE WINESERVER
wine=$1
wineserver=$2
mkdir -p "$WINEPREFIX"
# Wine's background processes must not hold on to ctest's output pipes.
exec </dev/null >/dev/null 2>&1
"$wineserver" -p 120 || true
"$wine" wineboot --init || exit 1
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for face in "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Tahoma"; do
  "$wine" reg add "$key" /v "$face" /t REG_SZ /d IPAPGothic /f || exit 1
done
"$wine" reg add 'HKCU\Software\Wine\AppDefaults\test_widgets.exe\X11 Driver' \
  /v Managed /t REG_SZ /d N /f || exit 1
