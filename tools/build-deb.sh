#!/usr/bin/env bash
# Builds the Debian package: dist/velmora_<version>_amd64.deb, its
# dependencies computed from what the programs link (dpkg-shlibdeps). It is
# made by CPack from the release tree (build/, the preset "release"), the
# one the tests run in: only what is missing there is built.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
source tools/ccache.sh
cmake --preset release > /dev/null
cmake --build --preset release -j"$(nproc)" --target velmora velmora-cli
(cd build && cpack -G DEB -D CPACK_PACKAGING_INSTALL_PREFIX=/usr > /dev/null)
mkdir -p dist
version="$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
mv "build/velmora_${version}_amd64.deb" dist/
echo "Paquet : dist/velmora_${version}_amd64.deb"
