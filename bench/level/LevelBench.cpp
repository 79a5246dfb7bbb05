// What a whole level costs, headless: the "GamePlay" scene on level 1 ridden with the throttle held
// from the start over its hills, past its checkpoints and over the finish to the complete panel,
// every script, zone, animation and the physics running, nothing drawn or heard. The rate is game
// seconds per second of the machine: how many times faster than real time a run goes.
// Goal: 400 times real time or faster on one core. Loading the scene is measured on its own.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/flow/GUIController.h"

namespace {

constexpr float kFrame = 0.02f;

struct Level {
    engine::Engine engine;
    engine::SettingsStore store{engine.log};
    engine::input::Input input;
    engine::PhysicsWorld physics{engine};
    engine::render::RenderSystem render{engine};
    engine::ui::UiSystem ui{engine, input};
    engine::audio::AudioSystem audio{engine, false};

    Level() {
        engine.log.openFile("/dev/null");
        store.openInMemory();
        for (engine::EngineSystem* s : std::initializer_list<engine::EngineSystem*>{&store, &input, &physics, &render, &ui, &audio})
            engine.addSystem(*s);
        engine::registerPhysicsTypes(engine.types);
        engine::render::registerTypes(engine.types);
        engine::ui::registerTypes(engine.types);
        engine::audio::registerTypes(engine.types);
        game::registerTypes(engine);
        store.setInt("levelNumber", 1);
        engine::content::loadScene(engine.world, std::string(TILTLINE_SOURCE_DIR) + "/assets/scenes/GamePlay.json",
                                   std::string(TILTLINE_SOURCE_DIR) + "/assets");
        engine.frame(kFrame);
    }
    ~Level() { engine.world.clear(); }

    bool complete() const {
        const game::GUIController* hud = game::GUIController::instance.get();
        return hud && hud->LevelCompletePanel && hud->LevelCompletePanel->activeSelf();
    }
};

void BM_LoadGamePlay(benchmark::State& state) {
    for (auto _ : state) {
        auto level = std::make_unique<Level>();
        benchmark::DoNotOptimize(level.get());
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}

void BM_WholeLevelRun(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        level->ui.pressControl("throttle", engine::ui::UiSystem::kScriptHolder);
        const double start = level->engine.time.time;
        state.ResumeTiming();
        while (!level->complete() && level->engine.time.time - start < 60) level->engine.frame(kFrame);
        state.PauseTiming();
        if (!level->complete()) {
            state.SkipWithError("the level was not completed within 60 s of riding");
            break;
        }
        gameSeconds += level->engine.time.time - start;
        level.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLevelRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
