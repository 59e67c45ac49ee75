#!/usr/bin/env bash
# Takes a screenshot of the Linux program's main window with a sample
# document open (prices, grazing counts, weeks, the highlighting on) on a
# virtual display, for comparing how the sheet looks across changes:
#   scripts/screenshot.sh OUT.png [PROGRAM]
# PROGRAM defaults to build-test/ui/kanaroll. Needs Xvfb, xdotool and
# ImageMagick (scripts/deps.sh test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
program=$(realpath "${2:-build-test/ui/kanaroll}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/sample.kr" <<'PY'
import sys
header = "価格\t放牧\tﾃﾞﾋﾞｭｰ\tSPｺﾒﾝﾄ\n"
rows = []
for r in range(71):
    price = ["8888", "1234", "120", "115", "", "98", "1005", "7"][r % 8]
    st = ["12", "3", "", "7"][r % 4]
    debut = ["4月1週", "", "12月4週", ""][r % 4] if r % 3 else ""
    sp = ["", "5月2週", "", "第3週目"][r % 4]
    rows.append("\t".join([price, st, debut, sp]))
with open(sys.argv[1], "wb") as f:
    f.write((header + "\n".join(rows) + "\n父\t約480kg\tメモ").encode("cp932"))
PY

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" LANG=C.UTF-8
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
  "$1" "$2" & pid=$!
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "sample.kr" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 1
  import -window "$id" "$3"
  kill $pid' _ "$program" "$work/sample.kr" "$out"
echo "$out"
