// How fast the renderer draws a busy scene offscreen at 1280×720: 2,000 lit boxes casting shadows
// (moving ones, drawn instanced, or static ones merged into a level batch) and 500 particles, plus
// how long a cold start takes to its first drawn frame, and that first frame with the sky painted
// or read from the cache folder. Run with `taskset -c 0,1` for two cores.
// Counters: fps (frames a second), rss_MB (peak resident memory of the process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <epoxy/gl.h>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PeakMemory.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;
using namespace engine::render;

// A sunny yard of boxes in a 50 × 40 grid seen from the side, with two smoke emitters.
void buildYard(Engine& engine, bool staticBoxes) {
    World& w = engine.world;
    GameObject& sky = w.create("Sky");
    sky.addComponent<SkyMaterial>();
    w.create("Look").addComponent<RenderSettings>().skybox = sky.getComponentShared<SkyMaterial>();
    GameObject& sun = w.create("Sun");
    sun.transform().setEulerAngles({40, 60, 0});
    sun.addComponent<Light>();
    GameObject& cam = w.create("Camera");
    cam.transform().setPosition({0, 8, -28});
    cam.transform().setEulerAngles({15, 0, 0});
    cam.addComponent<Camera>();
    GameObject& ground = w.create("Ground");
    ground.transform().setPosition({0, -0.5f, 40});
    auto& g = ground.addComponent<MeshRenderer>();
    g.mesh.size = {200, 1, 120};
    g.isStatic = true;
    g.castShadows = false;  // nothing lies below the floor
    for (int i = 0; i < 2000; ++i) {
        GameObject& box = w.create("Box");
        box.transform().setPosition({static_cast<float>(i % 50) * 1.2f - 30, 0.5f + static_cast<float>(i / 1000) * 1.5f,
                                     static_cast<float>((i / 50) % 20) * 1.6f});
        box.transform().setEulerAngles({0, static_cast<float>(i * 7 % 90), 0});
        auto r = std::make_shared<MeshRenderer>();
        r->color = {0.3f + 0.7f * static_cast<float>(i % 7) / 7, 0.4f, 0.9f - 0.6f * static_cast<float>(i % 5) / 5, 1};
        r->isStatic = staticBoxes;
        box.attach(r);
    }
    for (float x : {-6.0f, 6.0f}) {
        GameObject& smoke = w.create("Smoke");
        smoke.transform().setPosition({x, 1, -4});
        auto e = std::make_shared<ParticleEmitter>();
        e->rate = 250;
        e->lifetime = 1;
        e->lifetimeJitter = 0;
        e->maxParticles = 250;
        smoke.attach(e);
    }
}

struct Stage {
    Stage(bool staticBoxes, int warmUpFrames, const std::string& cacheDir = "") : target(1280, 720, 0) {
        registerTypes(engine.types);
        engine.addSystem(render);
        buildYard(engine, staticBoxes);
        render.setCacheDir(cacheDir);
        render.setSurface({1280, 720, target.framebuffer()});
        for (int i = 0; i < warmUpFrames; ++i) engine.frame(1.0f / 60);
    }
    ~Stage() { render.releaseGl(); }
    void frame() {
        engine.frame(1.0f / 60);
        glFinish();  // the software rasteriser works behind the call; count its time too
    }
    Offscreen target;
    Engine engine;
    RenderSystem render{engine};
};

void drawYard(benchmark::State& state, bool staticBoxes) {
    Stage stage(staticBoxes, 90);  // the particles reach their steady 500
    stage.engine.world.findComponent<Light>()->shadows = state.range(0) != 0;
    for (auto _ : state) stage.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rss_MB"] = peakResidentMiB();
    state.counters["draw_calls"] = stage.render.drawCalls();
}

void BM_MovingBoxes(benchmark::State& state) { drawYard(state, false); }
void BM_StaticBoxes(benchmark::State& state) { drawYard(state, true); }

// From nothing to the first drawn frame: context, shaders, meshes, shadow map, one frame.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        {
            Stage stage(false, 0);
            stage.frame();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

// The first frame of a started renderer, with the sky painted (argument 0: no cache folder) or read
// back from the cache folder a run before filled (1).
void BM_FirstFrameSky(benchmark::State& state) {
    const std::string cache =
        state.range(0) ? (std::filesystem::temp_directory_path() / "tiltline-bench-sky-cache").string() : "";
    if (!cache.empty()) Stage(false, 1, cache);  // fills the cache
    double skyMs = 0;
    for (auto _ : state) {
        Stage stage(false, 0, cache);
        stage.engine.profile.enabled = stage.engine.profile.waitForDrawing = true;
        const auto started = std::chrono::steady_clock::now();
        stage.frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        skyMs += stage.engine.profile.milliseconds("sky");
    }
    state.counters["sky_ms"] = skyMs / static_cast<double>(state.iterations());
    if (!cache.empty()) std::filesystem::remove_all(cache);
}

// The argument: 1 with the sun's shadows, 0 without.
BENCHMARK(BM_MovingBoxes)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_StaticBoxes)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FirstFrameSky)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
