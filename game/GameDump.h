#pragma once
// The game's part of the --dump snapshot: the bike, the checkpoint and the level number, null
// where they do not exist.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

// {"bike": ..., "checkpoint": [x, y, z], "level": n}
nlohmann::json dumpState(engine::Engine& engine);

}  // namespace game
