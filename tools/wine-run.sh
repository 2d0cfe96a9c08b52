#!/usr/bin/env bash
# Runs a Windows program under Wine with the MinGW runtime and the Windows
# libraries on its path, without Wine's Mono and Gecko prompts, and never
# longer than VELMORA_WINE_DELAI seconds (a Wine error box would wait forever).
set -euo pipefail
prefixe="${VELMORA_WINDOWS_PREFIX:?à définir : le dossier des bibliothèques Windows}"
gcc_dll="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${WINEPREFIX:-$prefixe/../wine}"
# Wine's PATH wants Windows paths: drive Z: is the Unix root.
windows() {
  local chemin barre='\'
  chemin="$(realpath -m "$1")"
  echo "Z:${chemin//\//$barre}"
}
export WINEPATH="$(windows "$gcc_dll");$(windows /usr/x86_64-w64-mingw32/lib);$(windows "$prefixe/bin")"
exec timeout "${VELMORA_WINE_DELAI:-600}" wine "$@"
