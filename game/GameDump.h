#pragma once
// The game's part of the --dump snapshot: the bike, the checkpoint, the level number and the
// ghost, null where they do not exist.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

// {"bike": ..., "checkpoint": [x, y, z], "level": n, "ghost": {"riding": b, "position": [x, y, z]}}
nlohmann::json dumpState(engine::Engine& engine);

}  // namespace game
