#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Velmora need,
# skipping those already installed. Works as root or through sudo.
set -euo pipefail

paquets=(
  build-essential cmake pkg-config ca-certificates
  libcurl4-openssl-dev libpcre2-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libqpdf-dev qpdf qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation2 xvfb xauth
  openbox dbus python3-dbus python3-gi poppler-utils
  clang libclang-rt-14-dev ccache locales
)

manquants=()
for paquet in "${paquets[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed'; then
    manquants+=("$paquet")
  fi
done

# The tests read figures under a French locale too, as the window runs.
francaise() { locale -a 2>/dev/null | grep -qix 'fr_FR.utf8'; }

if [ ${#manquants[@]} -eq 0 ] && francaise; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Ces paquets manquent et ni root ni sudo ne sont disponibles : ${manquants[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another program installing (an update in the background) holds dpkg's lock: waited for, not failed on.
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation de : ${manquants[*]}"
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${manquants[@]}"
fi
if ! francaise; then
  echo "Locale fr_FR.UTF-8"
  "${sudo[@]}" sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen > /dev/null
  "${sudo[@]}" locale-gen > /dev/null
fi
