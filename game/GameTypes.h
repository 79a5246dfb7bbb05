#pragma once
// Every script type of the game and the layers it adds, made known to the engine.
#include "engine/core/Engine.h"

namespace game {

void registerTypes(engine::Engine& engine);

}  // namespace game
