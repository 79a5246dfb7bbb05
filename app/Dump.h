#pragma once
// The JSON snapshot of the game's state written at exit by --dump. A key whose subject does not
// exist (no bike in this scene, no camera drawing) holds null.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"

namespace app {

nlohmann::json snapshot(engine::Engine& engine);
// The buttons input can reach now, topmost last: {"handler", "arg" (when it has one), "rect"} for
// buttons, {"control", "rect"} for hold buttons; rects are [x, y, width, height] in window pixels
// from the top left.
nlohmann::json buttonsOnScreen(engine::Engine& engine);
// Writes the snapshot to `path`; throws with the path when it cannot.
void writeDump(engine::Engine& engine, const std::string& path);

}  // namespace app
