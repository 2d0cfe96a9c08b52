#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)" --target velmora
exec ./build/window/velmora
