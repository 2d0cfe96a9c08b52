#!/usr/bin/env bash
# Draws Velmora's icon (a white V on a blue rounded square, designed on a
# 64-unit grid) at each size Windows asks for — 16, 24, 32, 48, 64 and 256
# pixels, each drawn at its size rather than scaled from one image — into
# window/resources/velmora.ico, and the 64 and 256 pixel PNGs the Debian
# package and the window use. Needs ImageMagick. Run it after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/../window/resources"
travail="$(mktemp -d)"
trap 'rm -rf "$travail"' EXIT
dessiner() {  # SIZE OUTPUT
  local n="$1" e
  e="$(awk -v n="$n" 'BEGIN { print n / 64 }')"
  point() { awk -v e="$e" -v x="$1" -v y="$2" 'BEGIN { printf "%.2f,%.2f", x * e, y * e }'; }
  convert -size "${n}x${n}" xc:none -fill 'rgb(31,95,191)' \
    -draw "roundrectangle $(point 4 4) $(point 59.5 59.5) $(point 8 8 | cut -d, -f1),$(point 8 8 | cut -d, -f1)" \
    -fill white -draw "polygon $(point 12 16) $(point 21.5 16) $(point 32 38.5) $(point 42.5 16) $(point 53 16) $(point 37 49) $(point 28 49)" \
    "PNG32:$2"
}
tailles=(16 24 32 48 64 256)
for n in "${tailles[@]}"; do dessiner "$n" "$travail/$n.png"; done
convert $(for n in "${tailles[@]}"; do echo "$travail/$n.png"; done) velmora.ico
cp "$travail/64.png" velmora.png
cp "$travail/256.png" velmora-256.png
identify velmora.ico
