#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# engine and velmora-cli cross-built for Windows and tried under Wine
# (VELMORA_WINDOWS=0 skips it; the whole Windows zip is tools/build-windows.sh's,
# too long for every run), then the release build, the engine and command
# line again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# Debian package installed and removed, then each fuzz target briefly.
# VELMORA_FUZZ_SECONDES sets the fuzzing time per target (60 by default, 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
jobs="$(nproc)"

# Windows first: on a fresh clone (CI) there is no build/ yet, so the Wine
# checks also prove that they build the Linux programs they compare with.
if [ "${VELMORA_WINDOWS:-1}" != 0 ]; then
  echo "== Windows: engine and velmora-cli cross-built, tried under Wine"
  ./tools/build-windows.sh --sans-qt
fi

echo "== Release"
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

echo "== Debian package: built, installed, checked, removed"
./tools/build-deb.sh
./tools/test-deb.sh

secondes="${VELMORA_FUZZ_SECONDES:-60}"
if [ "$secondes" -gt 0 ]; then
  echo "== Fuzzing, ${secondes} s per target"
  rm -rf build-fuzz/crashes
  ./tools/fuzz.sh "$secondes"
  if ls build-fuzz/crashes/* >/dev/null 2>&1; then
    echo "Le fuzzing a trouvé des entrées fautives :" >&2
    ls build-fuzz/crashes >&2
    exit 1
  fi
fi
echo "All test stages passed."
