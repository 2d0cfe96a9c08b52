#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first
# what Windows users get (tools/build-windows.sh: Qt and the libraries from
# Debian's sources, cached; the zip with the window, the installer; their
# checks under Wine; VELMORA_WINDOWS=0 skips it), then the release build and its tests, the engine
# and command line again under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang: the same tree builds the fuzz targets), the Debian package made from
# the release tree, installed and removed, then each fuzz target briefly (its
# saved regressions are replayed by the tests).
# VELMORA_FUZZ_SECONDES sets the fuzzing time per target (15 by default, 0
# skips it; tools/fuzz.sh 600 is the long run).
# Each stage's duration and the total are printed at the end, also on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

debut=$SECONDS
bilan=()
duree() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
afficher_bilan() {
  local statut=$?
  echo
  echo "== Durées"
  for ligne in "${bilan[@]}"; do echo "$ligne"; done
  printf '%-48s %s\n' "Total" "$(duree $((SECONDS - debut)))"
  return $statut
}
trap afficher_bilan EXIT
etape() {  # NAME COMMAND...: runs one stage and notes its duration
  local nom="$1" depart=$SECONDS; shift
  printf '\n== %s\n' "$nom"
  "$@"
  bilan+=("$(printf '%-48s %s' "$nom" "$(duree $((SECONDS - depart)))")")
}

etape "Paquets Debian" ./tools/install-deps.sh
source tools/ccache.sh
jobs="$(nproc)"

release() {
  cmake --preset release > /dev/null
  cmake --build --preset release -j"$jobs"
}
release_tests() { ctest --test-dir build --output-on-failure -j"$jobs"; }
# One clang tree with ASan and UBSan (the "fuzz" preset) runs the engine's
# and the command line's tests and holds the fuzz targets: built once for both.
sanitize() {
  cmake --preset fuzz > /dev/null
  cmake --build --preset fuzz -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
}
paquet() { ./tools/build-deb.sh && ./tools/test-deb.sh; }
fuzz() {
  rm -rf build-fuzz/crashes
  ./tools/fuzz.sh "$1"
  if ls build-fuzz/crashes/* > /dev/null 2>&1; then
    echo "Le fuzzing a trouvé des entrées fautives :" >&2
    ls build-fuzz/crashes >&2
    return 1
  fi
}

# Windows first: on a fresh clone (CI) there is no build/ yet, so the Wine
# checks also prove that they build the Linux programs they compare with.
if [ "${VELMORA_WINDOWS:-1}" != 0 ]; then
  etape "Windows : bibliothèques, zip, installateur, essais sous Wine" ./tools/build-windows.sh
fi
etape "Release : construction" release
etape "Release : tests" release_tests
etape "AddressSanitizer + UBSan (clang) : construction et tests" sanitize
# The package is made from the release tree built above (CPack), not rebuilt.
etape "Paquet Debian : fait, installé, vérifié, retiré" paquet
secondes="${VELMORA_FUZZ_SECONDES:-15}"
if [ "$secondes" -gt 0 ]; then
  etape "Fuzzing, ${secondes} s par cible" fuzz "$secondes"
fi
echo "All test stages passed."
