#!/usr/bin/env bash
# Starts the window under Xvfb and saves a screenshot of the screen.
# Usage: tools/screenshot.sh [OUTPUT.png]   (needs a build in ./build)
set -euo pipefail
cd "$(dirname "$0")/.."
sortie="${1:-/tmp/velmora.png}"
for paquet in xvfb xauth imagemagick; do
  if ! dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed'; then
    ${SUDO:-$( [ "$(id -u)" -eq 0 ] || echo sudo )} apt-get install -y -qq "$paquet"
  fi
done
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  ./build/window/velmora & pid=$!
  sleep "${ATTENTE:-3}"
  import -window root "'"$sortie"'"
  kill $pid'
echo "$sortie"
