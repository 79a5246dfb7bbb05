// What the UI costs a frame: the in-level HUD (six round driving buttons with icons, a score panel
// with two lines of text) drawn offscreen at 1280×720 under whatever GL the machine has (Mesa's
// software rasteriser here), the same HUD headless (layout, pointer routing, immediate-mode GUI,
// no GL), and baking one font size. Run with `taskset -c 0,1` for two cores.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Hud {
    Hud() {
        engine.addSystem(input);
        engine.addSystem(ui);
        GameObject& canvas = engine.world.create("HUD");
        canvas.addComponent<Canvas>();
        auto place = [&](const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                         GameObject* parent) -> GameObject& {
            GameObject& o = engine.world.create(name, parent ? parent : &canvas);
            UiRect& r = o.addComponent<UiRect>();
            r.anchor = r.pivot = anchor;
            r.position = position;
            r.size = size;
            return o;
        };
        struct Spot {
            const char* icon;
            glm::vec2 anchor, position;
        };
        for (const Spot& s : {Spot{"brake", {0, 1}, {40, -40}}, Spot{"leanBack", {0, 1}, {190, -40}},
                              Spot{"leanForward", {1, 1}, {-190, -40}}, Spot{"throttle", {1, 1}, {-40, -40}},
                              Spot{"jump", {1, 1}, {-115, -190}}, Spot{"pause", {1, 0}, {-30, 30}}}) {
            HoldButton& b = place(s.icon, s.anchor, s.position, {120, 120}, nullptr).addComponent<HoldButton>();
            b.look.icon = s.icon;
            b.look.cornerRadius = 60;
        }
        GameObject& panel = place("Score", {0, 0}, {30, 30}, {360, 110}, nullptr);
        panel.addComponent<Panel>();
        Text& title = place("Level", {0, 0}, {24, 14}, {320, 44}, &panel).addComponent<Text>();
        title.text = "Level 12";
        title.fontSize = 36;
        title.bold = true;
        title.align = "left";
        Text& score = place("Points", {0, 0}, {24, 62}, {320, 32}, &panel).addComponent<Text>();
        score.text = "Score 1250  ·  Coins 300";
        score.fontSize = 24;
        score.align = "left";
        engine.frame(1.0f / 60);
    }
    Engine engine;
    input::Input input;
    UiSystem ui{engine, input};
};

void HudDrawnOffscreen(benchmark::State& state) {
    std::unique_ptr<render::Offscreen> target;
    try {
        target = std::make_unique<render::Offscreen>(1280, 720, 0);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Hud hud;
    hud.ui.setScreenSize(1280, 720);
    hud.ui.setGlAvailable(true);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        hud.engine.frame(1.0f / 60);
        glFinish();
    }
    hud.ui.setGlAvailable(false);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(HudDrawnOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void HudHeadless(benchmark::State& state) {
    Hud hud;
    int frame = 0;
    for (auto _ : state) {
        // A finger on the throttle every other frame: layout, hit testing and handlers each time.
        if (frame++ % 2) hud.input.fingerUp(1, {1180, 100});
        else hud.input.fingerDown(1, {1180, 100});
        hud.engine.frame(1.0f / 60);
    }
}
BENCHMARK(HudHeadless)->Unit(benchmark::kMicrosecond);

void FontSizeBaked(benchmark::State& state) {
    // A size not baked before each time, as a window resize asks for (sizes up to 140 px).
    static int size = 20;
    for (auto _ : state) benchmark::DoNotOptimize(Font::regular().atlas(size++).width);
}
BENCHMARK(FontSizeBaked)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
