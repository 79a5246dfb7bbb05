#pragma once
// The game's scenes, registered with the engine by name: each is a scene file under assets/scenes.
#include <string>

#include "engine/core/Engine.h"

namespace app {

inline constexpr const char* kSceneNames[] = {"Splash", "MainMenu", "GamePlay"};

// Registers the three game scenes, and any other scene file found under assets/scenes (test
// scenes), each under its file name. The first of them to load in a run also brings the objects
// that live for the whole run (assets/scenes/parts/RunWide.json).
void registerScenes(engine::Engine& engine, const std::string& assetsDir);

}  // namespace app
