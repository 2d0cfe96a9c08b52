#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Velmora need,
# skipping those already installed. Works as root or through sudo.
set -euo pipefail

paquets=(
  build-essential cmake pkg-config ca-certificates
  libcurl4-openssl-dev libpcre2-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation2 xvfb xauth
  openbox dbus python3-dbus python3-gi poppler-utils
  clang libclang-rt-14-dev
)

manquants=()
for paquet in "${paquets[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed'; then
    manquants+=("$paquet")
  fi
done

if [ ${#manquants[@]} -eq 0 ]; then
  exit 0
fi

echo "Installation de : ${manquants[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Ces paquets manquent et ni root ni sudo ne sont disponibles : ${manquants[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}"
