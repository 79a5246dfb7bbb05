// What the gameplay bike costs on the test track, with the throttle held: its physics step, its
// frame update, and the whole simulation of one frame (every script and the physics world).
// Goal: a whole frame under 100 µs.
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
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The test track, two seconds into a full-throttle run.
struct Track {
    engine::Engine engine;
    engine::SettingsStore store{engine.log};
    engine::PhysicsWorld physics{engine};
    engine::input::Input input;
    engine::ui::UiSystem ui{engine, input};
    game::Motorcycle_Controller* bike = nullptr;

    Track() {
        engine.log.openFile("/dev/null");
        store.openInMemory();  // the rider's body reads the settings as the level starts
        engine.addSystem(store);
        engine.addSystem(input);
        engine.addSystem(ui);
        engine::registerPhysicsTypes(engine.types);
        engine::render::registerTypes(engine.types);
        engine::ui::registerTypes(engine.types);
        engine::audio::registerTypes(engine.types);
        game::registerTypes(engine);
        engine::content::loadScene(engine.world, std::string(TILTLINE_SOURCE_DIR) + "/assets/scenes/TestTrack.json",
                                   std::string(TILTLINE_SOURCE_DIR) + "/assets");
        engine.frame(kFrame);
        bike = engine.world.find("Bike")->getComponent<game::Motorcycle_Controller>();
        ui.pressControl("throttle", engine::ui::UiSystem::kScriptHolder);
        while (engine.time.time < 2) engine.frame(kFrame);
    }
};

// Each benchmark rides a fresh track for at most ten seconds of game time, then starts again.
template <class Fn>
void ride(benchmark::State& state, Fn&& measured) {
    auto track = std::make_unique<Track>();
    for (auto _ : state) {
        if (track->engine.time.time > 12) {
            state.PauseTiming();
            track.reset();  // engines nest: the old one goes before the next one starts
            track = std::make_unique<Track>();
            state.ResumeTiming();
        }
        measured(*track);
    }
}

void BM_BikePhysicsStep(benchmark::State& state) {
    ride(state, [](Track& t) { t.bike->fixedUpdate(); });
}

void BM_BikeFrameUpdate(benchmark::State& state) {
    ride(state, [](Track& t) { t.bike->update(); });
}

void BM_WholeFrameOnTheTestTrack(benchmark::State& state) {
    ride(state, [](Track& t) { t.engine.frame(kFrame); });
}

}  // namespace

BENCHMARK(BM_BikePhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BikeFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrameOnTheTestTrack)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
