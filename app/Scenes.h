#pragma once
// The game's scenes, registered with the engine by name: each is a scene file under assets/scenes.
#include <string>
#include <vector>

#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"

namespace app {

inline constexpr const char* kSceneNames[] = {"Splash", "MainMenu", "GamePlay"};

// Registers the three game scenes, and any other scene file found under assets/scenes (test
// scenes), each under its file name. The first of them to load in a run also brings the objects
// that live for the whole run (assets/scenes/parts/RunWide.json). Every scene reads the files of
// `standIns` in place of the content files they stand for.
void registerScenes(engine::Engine& engine, const std::string& assetsDir,
                    const std::vector<engine::content::StandIn>& standIns = {});

}  // namespace app
