#pragma once
// A level run in-process, as the game runs it: physics, the UI with the real HUD, silent sound,
// animations, the store in memory and the event log in a scratch folder. A test loads a fixture
// track (a scene whose one root is "Track", with a "Start" marker) and the stage over it
// (tracks/Stage.json: the HUD, the chase camera, the first bike as scene object and template, the
// level run), then drives it with the HUD's buttons and runs frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/input/Controls.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/camera/camSwitcher.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/GUIController.h"
#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"
#include "game/level/RunTimer.h"
#include "game/level/Triggers.h"
#include "tests/bike/BikeWorld.h"

namespace leveltest {

using namespace engine;
using game::BodyTrigger;
using game::GUIController;
using game::LevelManager;
using game::Motorcycle_Controller;
using game::Triggers;

inline std::string sourcePath(const std::string& relative) { return std::string(TILTLINE_SOURCE_DIR) + "/" + relative; }

// Every game-wide flag and single live instance as a fresh game starts with them.
inline void resetGameState() {
    biketest::resetBikeFlags();
    LevelManager::instance.reset();
    game::RunTimer::instance.reset();
    BodyTrigger::instance.reset();
    BodyTrigger::finish = false;
    Triggers::finish = false;
    game::camSwitcher::instance.reset();
    game::ANALYTICS::instance.reset();
}

class LevelWorld {
public:
    static constexpr float kFrame = 1.0f / 60;

    LevelWorld() {
        resetGameState();
        dir = std::filesystem::path(::testing::TempDir()) /
              ("tiltline-level-" + std::to_string(::getpid()) + "-" + std::to_string(++runs()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine.log.openFile((dir / "engine.log").string());
        store.openInMemory();
        analytics.open((dir / "analytics.jsonl").string());
        for (EngineSystem* s : std::initializer_list<EngineSystem*>{&store, &analytics, &input, &physics, &render, &ui, &audio})
            engine.addSystem(*s);
        registerPhysicsTypes(engine.types);
        render::registerTypes(engine.types);
        ui::registerTypes(engine.types);
        audio::registerTypes(engine.types);
        game::registerTypes(engine);
        engine.time.fixedDeltaTime = 0.02f;
        ui.controls().setDefaults(input::loadControls(TILTLINE_SOURCE_DIR "/assets/input/Controls.json"));
    }
    ~LevelWorld() {
        engine.world.clear();
        resetGameState();
        std::filesystem::remove_all(dir);
    }

    // The fixture track tests/level/tracks/<name>.json under the stage, woken and started.
    void load(const std::string& track) {
        // The fixtures include the game's own parts and zones: the content folder is the whole tree.
        content::loadScene(engine.world, sourcePath("tests/level/tracks/" + track + ".json"), sourcePath(""));
        content::loadScene(engine.world, sourcePath("tests/level/tracks/Stage.json"), sourcePath(""));
        frame();
    }
    void frame() { engine.frame(kFrame); }
    // Runs until `seconds` more of game time have passed.
    void run(double seconds) {
        const double end = engine.time.time + seconds;
        while (engine.time.time < end - 1e-9) frame();
    }
    // Runs until `done` holds or `seconds` more have passed; whether it held.
    template <class Fn>
    bool runUntil(double seconds, Fn&& done) {
        const double end = engine.time.time + seconds;
        while (engine.time.time < end - 1e-9) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    // The HUD's hold button for `control` (throttle, brake, left, right) held or let go.
    void hold(const std::string& control, bool on) {
        const bool found = on ? ui.pressControl(control, ui::UiSystem::kScriptHolder) : ui.releaseControl(control, ui::UiSystem::kScriptHolder);
        if (!found) ADD_FAILURE() << "no " << control << " button on screen";
    }

    GUIController& hud() { return *GUIController::instance; }
    LevelManager& level() { return *LevelManager::instance; }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world.findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // The bike being ridden, and its controller and main body.
    GameObject& bike() {
        GameObject* b = level().currentBike();
        if (!b) throw std::runtime_error("the level has no bike");
        return *b;
    }
    Motorcycle_Controller& controller() { return *bike().getComponent<Motorcycle_Controller>(); }
    RigidBody& body() { return *controller().body; }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    bool playing(const Ref<audio::AudioSource>& source) { return source && source->isPlaying(); }
    glm::vec3 gravity() const { return physics.gravity(); }

    std::string read(const char* name) {
        engine.log.flush();
        std::ifstream in(dir / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string logText() { return read("engine.log"); }

    std::filesystem::path dir;
    Engine engine;
    SettingsStore store{engine.log};
    Analytics analytics{engine.log};
    input::Input input;
    PhysicsWorld physics{engine};
    render::RenderSystem render{engine};
    ui::UiSystem ui{engine, input};
    audio::AudioSystem audio{engine, false};

private:
    static int& runs() {
        static int n = 0;
        return n;
    }
};

}  // namespace leveltest
