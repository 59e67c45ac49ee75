#!/usr/bin/env bash
# Renders the PNG sizes of the application and document icons from their SVG
# sources into png/. Run it after changing an SVG and commit the results; the
# build installs the committed PNGs, so building needs no SVG renderer.
# The 16-pixel pictures come from the *-16.svg drawings made for that grid.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "render-pngs.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p png
for name in kanaroll application-x-kanaroll; do
  rsvg-convert -w 16 -h 16 "$name-16.svg" -o "png/$name-16.png"
  for size in 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "png/$name-$size.png"
  done
done
