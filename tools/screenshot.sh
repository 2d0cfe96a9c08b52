#!/usr/bin/env bash
# A screenshot of the window after a search, as the README shows it: the real
# program under Xvfb with a window manager (openbox), searching a local
# stand-in of the site (velmora_site_hostile vitrine).
# Usage: tools/screenshot.sh [OUTPUT.png] [WIDTHxHEIGHT]   (docs/velmora.png, 1366x768)
set -euo pipefail
cd "$(dirname "$0")/.."
sortie="${1:-docs/velmora.png}"
taille="${2:-1366x768}"
./tools/install-deps.sh
manquants=()
for paquet in openbox xdotool imagemagick; do
  dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$paquet")
done
if [ ${#manquants[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}" > /dev/null
fi
cmake --preset release > /dev/null
cmake --build build -j"$(nproc)" --target velmora velmora_site_hostile > /dev/null
mkdir -p "$(dirname "$sortie")"
xvfb-run -a -s "-screen 0 ${taille}x24" bash -c '
  set -e
  openbox > /dev/null 2>&1 &
  ./build/bench/velmora_site_hostile vitrine 120 > /tmp/velmora-vitrine.url &
  site=$!
  for _ in $(seq 50); do [ -s /tmp/velmora-vitrine.url ] && break; sleep 0.1; done
  ./build/window/velmora --site "$(cat /tmp/velmora-vitrine.url)" > /dev/null 2>&1 &
  fenetre=$!
  sleep 3
  xdotool key Return        # the job field has the focus: Entrée searches
  sleep 4
  xdotool key Down Down     # the third offer, in the pane beside the table
  sleep 1
  import -window root "'"$sortie"'"
  kill $fenetre $site'
echo "$sortie"
