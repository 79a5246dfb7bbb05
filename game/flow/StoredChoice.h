#pragma once
// The level and the bike the player chose, as the store holds them, checked against what the
// scene offers. A stored value with no matching entry (a damaged or hand-edited store, a level
// list that shrank) falls back to the first entry, level 1 or bike 0, with one log line that says
// what was stored and what the scene holds, so a level always starts on a track and a bike.
#include <string>

#include "engine/core/Engine.h"

namespace game {

// "CurrentPlayer" as an index into a list of `bikeCount` bikes (0 when none fits, or none exists).
// `who` and `list` name the reader and its list in the log line.
int storedBikeIndex(engine::Engine& engine, int bikeCount, const std::string& who, const std::string& list);

// "levelNumber" as a level of 1..levelCount (1 when none fits).
int storedLevelNumber(engine::Engine& engine, int levelCount, const std::string& who, const std::string& list);

}  // namespace game
