#pragma once
// The camera scripts, made known to the engine with the methods scenes call by name.
#include "engine/core/Engine.h"

namespace game {

void registerCameraTypes(engine::Engine& engine);

}  // namespace game
