#!/usr/bin/env bash
# Draws the game's screens offscreen into docs/screenshots (or the folder given), as a player
# reaches them: splash, main menu, garage, level list, settings, controls, volume, a level's HUD,
# the pause menu, the level-complete panel and the loading screen, the ghost of the best ride on
# the track, the level list's watch button, and a phone-sized window's menu, garage, level list, HUD
# and controls. Extra arguments name the shots to take.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target screenshots
out="${1:-docs/screenshots}"
shift || true
build/release/tools/screenshots/screenshots "$out" "$@"
