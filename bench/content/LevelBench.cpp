// What loading a level costs: its track file and the base it includes read, the ground laid out,
// the zones and props of the kits included, and every object brought to life with its colliders
// in the physics world. Goal: under 50 ms a level.
#include <benchmark/benchmark.h>


#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"

namespace {

void loadLevel(benchmark::State& state, const std::string& level) {
    // A scene of the content folder with the level in it.
    const std::string assets = std::string(TILTLINE_SOURCE_DIR) + "/assets";
    const std::string scene = R"({ "format": 1, "objects": [ { "include": "../levels/)" + level + R"(.json", "name": "Level" } ] })";
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        engine->log.openFile("/dev/null");
        auto physics = std::make_unique<engine::PhysicsWorld>(*engine);
        engine::registerPhysicsTypes(engine->types);
        engine::render::registerTypes(engine->types);
        engine::audio::registerTypes(engine->types);
        game::registerTypes(*engine);
        state.ResumeTiming();
        engine::content::loadSceneText(engine->world, scene, assets + "/scenes/LevelBench.json", assets);
        engine->frame(1.0f / 60);  // every object awake and live
        state.PauseTiming();
        physics.reset();
        engine.reset();
        state.ResumeTiming();
    }
}

// Every one of the twenty levels.
const bool registered = [] {
    for (int n = 1; n <= 20; ++n) {
        const std::string level = "Level" + std::to_string(n);
        benchmark::RegisterBenchmark(("loadLevel/" + level).c_str(), loadLevel, level)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
