#pragma once
// Every type of every engine layer and of the game, made known to an engine.
#include "engine/core/Engine.h"

namespace app {

void registerTypes(engine::Engine& engine);

}  // namespace app
