#!/usr/bin/env bash
# Fingerprints of what the game simulates, to show that a speed-up changed nothing:
#   tools/ride-prints.sh BINARY OUTDIR
# rides every level's committed script in the level scene and the test track's scripts, headless,
# and keeps each ride's state dump 10 s in and at its end, its engine log and its event log in
# OUTDIR. Two builds ride the same rides when `diff -r` of their folders is empty.
#   JOBS=N rides at once (default 4)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BINARY OUTDIR" >&2; exit 2; }
bin=$(realpath "$1")
out=$(realpath -m "$2")
cd "$(dirname "$0")/.."
scripts=$PWD/tests/bike/scripts
mkdir -p "$out"

ride() {  # NAME SCENE SCRIPT SECONDS [LEVEL]: a dump 10 s in, then the whole ride from a fresh store
  local name=$1 scene=$2 script=$3 seconds=$4 level=${5:-} at data=""
  for at in 10 "$seconds"; do
    [ -z "$data" ] || rm -rf "$data"
    data=$(mktemp -d)
    [ -n "$level" ] && "$bin" --data-dir "$data" prefs set levelNumber "$level" >/dev/null
    "$bin" --headless --data-dir "$data" --scene "$scene" --input "$script" --seconds "$at" \
      --dump "$out/$name.at$at.json" >/dev/null 2>&1
  done
  cp "$data/engine.log" "$out/$name.engine.log"
  # Events carry the wall clock's time; what happened, and in what order, is the rest.
  sed -E 's/"t":[0-9]+//' "$data/analytics.jsonl" >"$out/$name.analytics.jsonl" 2>/dev/null || true
  rm -rf "$data"
}
export -f ride
export bin out

jobs=()
for n in $(seq 1 20); do jobs+=("Level$n GamePlay $scripts/Level$n.txt 90 $n"); done
for s in full_run throttle_5s wheelie backflip jump_frontflip; do jobs+=("TestTrack-$s TestTrack $scripts/$s.txt 25"); done
printf '%s\n' "${jobs[@]}" | xargs -P "${JOBS:-4}" -L 1 bash -c 'ride "$@"' _
echo "ride-prints: $(ls "$out" | wc -l) files in $out"
