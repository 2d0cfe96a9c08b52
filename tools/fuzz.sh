#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDES seconds (default 60), seeded from
# tests/fixtures. A failing input is left in build-fuzz/crashes/; keep it under
# tests/fuzz/regressions/TARGET/ so that the regression test replays it.
# Usage: tools/fuzz.sh [SECONDES] [TARGET...]   (CI: 15 s; a long run: tools/fuzz.sh 600)
set -euo pipefail
cd "$(dirname "$0")/.."
secondes="${1:-60}"
shift || true
cibles=("$@")
[ ${#cibles[@]} -gt 0 ] || cibles=(PageDeDetail PageDeResultats FluxUTF8 DescriptifJSON Salaire EnteteDuSuivi Courriel)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ est nécessaire pour le fuzzing" >&2
  exit 1
fi
source tools/ccache.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${cibles[@]}") >/dev/null

mkdir -p build-fuzz/crashes
for cible in "${cibles[@]}"; do
  corpus="build-fuzz/corpus/$cible"
  mkdir -p "$corpus"
  cp tests/fixtures/* "$corpus/"
  [ -d "tests/fuzz/regressions/$cible" ] && cp "tests/fuzz/regressions/$cible/"* "$corpus/" 2>/dev/null || true
  echo "fuzz_$cible : ${secondes} s"
  ./build-fuzz/tests/fuzz/fuzz_"$cible" "$corpus" -max_total_time="$secondes" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="build-fuzz/crashes/$cible-" -print_final_stats=1 2>&1 | tail -n 12
done
