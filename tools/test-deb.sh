#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would (apt-get
# install ./…deb), checks what it installed, then removes it.
set -euo pipefail
cd "$(dirname "$0")/.."
version="$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
paquet="dist/velmora_${version}_amd64.deb"
[ -f "$paquet" ] || ./tools/build-deb.sh
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends desktop-file-utils appstream > /dev/null
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "./$paquet" > /dev/null
echec=0
verifier() {
  if "$@"; then echo "ok    $*"; else echo "ÉCHEC $*"; echec=1; fi
}
verifier test "$(velmora-cli --version)" = "velmora-cli $version"
verifier test "$(QT_QPA_PLATFORM=offscreen velmora --version 2>/dev/null)" = "Velmora $version"
verifier desktop-file-validate /usr/share/applications/fr.velmora.Velmora.desktop
verifier appstreamcli validate --no-net /usr/share/metainfo/fr.velmora.Velmora.metainfo.xml
verifier test -f /usr/share/icons/hicolor/scalable/apps/velmora.svg
verifier test -f /usr/share/mime/packages/velmora.xml
verifier grep -q "Une première recherche" /usr/share/velmora/guide/guide.html  # what F1 opens
verifier test -f /usr/share/velmora/guide/velmora.png
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y -qq velmora > /dev/null
verifier test ! -e /usr/bin/velmora-cli
exit "$echec"
