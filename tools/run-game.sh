#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Any arguments go to the game, e.g.
#   tools/run-game.sh --headless --seconds 4 --dump /tmp/dump.json
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/game -DCMAKE_BUILD_TYPE=Release -DTILTLINE_TESTS=OFF -DTILTLINE_BENCH=OFF >/dev/null
cmake --build build/game -j "$(nproc)" --target tiltline
exec build/game/app/tiltline "$@"
