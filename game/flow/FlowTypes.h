#pragma once
// Registers the game-flow scripts (splash, menu, HUD, event log, screen keeper) and the level run
// with the engine, with every method a button or a delayed call reaches by name.
#include "engine/core/Engine.h"

namespace game {

void registerFlowTypes(engine::Engine& engine);

}  // namespace game
