#pragma once
// The engine as the game runs it for drawing (input, render, UI), holding the showcase scene.
#include <string>

#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine::render {

inline const std::string kShowcaseScene = std::string(TILTLINE_SOURCE_DIR) + "/assets/scenes/RenderShowcase.json";

struct ShowcaseEngine {
    ShowcaseEngine() {
        engine.log.useStandardError();
        registerTypes(engine.types);
        ui::registerTypes(engine.types);
        engine.addSystem(input);
        engine.addSystem(render);
        engine.addSystem(ui);
        engine.scenes.add("RenderShowcase", [](World& world) { content::loadScene(world, kShowcaseScene); });
        engine.scenes.load("RenderShowcase");
    }
    Engine engine;
    input::Input input;
    RenderSystem render{engine};
    ui::UiSystem ui{engine, input};
};

}  // namespace engine::render
