#pragma once
// Registers the bike's scripts with the engine.
#include "engine/core/Engine.h"

namespace game {

void registerBikeTypes(engine::Engine& engine);

}  // namespace game
