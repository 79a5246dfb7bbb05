#pragma once
// The game's part of the --dump snapshot: the bike and the checkpoint, null where they do not exist.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

// {"bike": ..., "checkpoint": ...}
nlohmann::json dumpState(engine::Engine& engine);

}  // namespace game
