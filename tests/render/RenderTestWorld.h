#pragma once
// A headless engine with the render system added, for tests of particles and animation.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine::render {

class RenderTestWorld : public testing::Test {
protected:
    RenderTestWorld() {
        registerTypes(engine.types);
        engine.addSystem(render);
    }
    // Runs frames of `dt` for `seconds` of game time.
    void run(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.frame(dt);
    }

    Engine engine;
    RenderSystem render{engine};
};

}  // namespace engine::render
