#pragma once
// The level run's scripts, made known to the engine with the methods buttons and delayed calls reach.
#include "engine/core/Engine.h"

namespace game {

void registerLevelTypes(engine::Engine& engine);

}  // namespace game
