#!/usr/bin/env bash
# Fuzzes what the game reads from outside: content files, scene files and input scripts.
#   tools/fuzz.sh [SECONDS] [TARGET...]      (default: 600 seconds each, every target)
# Targets: fuzz_datafile, fuzz_scene, fuzz_input_script. Builds them with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in build/fuzz (only they and the libraries they link),
# seeds each corpus (build/fuzz/corpus/TARGET) from the game's own files, runs each target for
# SECONDS and prints its figures. An input that crashes, hangs or leaks is kept in
# build/fuzz/crashes/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_datafile fuzz_scene fuzz_input_script)

tools/setup.sh
build=build/fuzz
# A folder configured for another generator is configured anew (its corpus stays).
grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt" || rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
CXX=clang++-14 cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
  -DTILTLINE_SANITIZE=ON -DTILTLINE_FUZZ=ON -DTILTLINE_TESTS=OFF -DTILTLINE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

seed() {  # seed TARGET FILE...: the files join the target's corpus
  local corpus=$build/corpus/$1
  shift
  mkdir -p "$corpus"
  for f in "$@"; do cp "$f" "$corpus/seed-$(basename "$(dirname "$f")")-$(basename "$f")"; done
}
mapfile -t content < <(find assets -name '*.json' | sort)
seed fuzz_datafile "${content[@]}"
seed fuzz_scene "${content[@]}" tools/fuzz/scene.json
seed fuzz_input_script tests/bike/scripts/*.txt tools/fuzz/recording.txt

mkdir -p "$build/crashes"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${targets[@]}"; do
  echo "== $t: $seconds s"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -dict=tools/fuzz/"${t#fuzz_}".dict -artifact_prefix="$build/crashes/$t-" -print_final_stats=1 \
       "$build/corpus/$t" 2>"$build/$t.log"; then
    status=1
    tail -40 "$build/$t.log"
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)|^#[0-9]+.*DONE' "$build/$t.log" || true
done
exit $status
