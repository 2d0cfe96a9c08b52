#!/usr/bin/env bash
# Builds the Debian package: dist/velmora_<version>_amd64.deb, its
# dependencies computed from what the programs link (dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
build=build-deb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF > /dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB > /dev/null)
mkdir -p dist
version="$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
mv "$build/velmora_${version}_amd64.deb" dist/
echo "Paquet : dist/velmora_${version}_amd64.deb"
