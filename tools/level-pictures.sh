#!/usr/bin/env bash
# Draws every level in assets/levels into docs/levels (or the folder given): for each, a picture of
# its start and an overview of the whole course, under the sky the level is ridden under (levels
# 1, 4, 6, 9, ... by day, 2, 5, 7, 10, ... at sunset, 3, 8, 13, 18 at night).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target level-pictures
out="${1:-docs/levels}"
skies=(day sunset night day sunset)
for level in assets/levels/*.json; do
  name=$(basename "$level" .json)
  number=${name#Level}
  sky=day
  if [[ "$number" =~ ^[0-9]+$ ]]; then sky=${skies[$(((number - 1) % 5))]}; fi
  build/release/tools/level-pictures/level-pictures "$level" "$out" "$sky"
done
