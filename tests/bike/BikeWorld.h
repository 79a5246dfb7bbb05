#pragma once
// A running engine with physics, input, the UI and headless drawing (animations play, nothing is
// drawn), every type of the game known, for riding the bikes in-process: load a scene file (the test
// track by default), play scripted input, run frames.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/input/Controls.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"

namespace biketest {

using namespace engine;
using game::GUIController;
using game::Motorcycle_Controller;

inline std::string sourcePath(const std::string& relative) { return std::string(TILTLINE_SOURCE_DIR) + "/" + relative; }

// A bike tilted less than 45 degrees either way (tilt in degrees, 0 to 360) stands on its wheels.
inline bool upright(float tilt) { return tilt < 45 || tilt > 315; }

// The game-wide bike flags as a fresh game starts with them.
inline void resetBikeFlags() {
    Motorcycle_Controller::instance.reset();
    Motorcycle_Controller::crash = false;
    Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::isControllable = true;
    Motorcycle_Controller::score = 0;
    GUIController::instance.reset();
}

class BikeWorld {
public:
    static constexpr float kFrame = 1.0f / 60;

    BikeWorld() {
        resetBikeFlags();
        engine.addSystem(input);
        engine.addSystem(ui);
        engine.addSystem(store);
        engine.addSystem(render);
        store.openInMemory();
        registerPhysicsTypes(engine.types);
        render::registerTypes(engine.types);
        ui::registerTypes(engine.types);
        audio::registerTypes(engine.types);
        game::registerTypes(engine);
        engine.time.fixedDeltaTime = 0.02f;
        ui.controls().setDefaults(input::loadControls(TILTLINE_SOURCE_DIR "/assets/input/Controls.json"));
    }
    ~BikeWorld() { resetBikeFlags(); }

    // A scene of the game's content (relative to the source tree) or any other file (absolute).
    void load(const std::string& scene = "assets/scenes/TestTrack.json") {
        if (scene.front() == '/') content::loadScene(engine.world, scene);
        else content::loadScene(engine.world, sourcePath(scene), sourcePath("assets"));
        frame();  // wake and start everything
    }
    // The test track with bike template `bikeNumber` (1..5) as its gameplay bike "Bike".
    void loadTestTrackWith(int bikeNumber) {
        const std::string track = sourcePath("assets/scenes/TestTrack.json");
        std::ifstream in(track);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        replace(text, "\"../bikes/Bike3.json\"", "\"../bikes/Bike" + std::to_string(bikeNumber) + ".json\"");
        loadText(text, "TestTrack.json");
    }
    // A scene's text as if it were the file `name` among the game's scenes (its includes reach the bikes).
    void loadText(const std::string& text, const std::string& name) {
        content::loadSceneText(engine.world, text, sourcePath("assets/scenes/" + name), sourcePath("assets"));
        frame();
    }
    void play(const std::string& scriptFile) {
        ui.playScript(input::loadScript(scriptFile.front() == '/' ? scriptFile : sourcePath(scriptFile)).events);
    }
    void frame() {
        engine.frame(frameSeconds);
    }
    // Runs until `seconds` of game time have passed since launch; `each` sees every frame.
    template <class Fn>
    void runUntil(double seconds, Fn&& each) {
        while (engine.time.time < seconds - 1e-9) {
            frame();
            each();
        }
    }
    void runUntil(double seconds) { runUntil(seconds, [] {}); }

    Motorcycle_Controller& bike(const std::string& name = "Bike") {
        GameObject* o = engine.world.find(name);
        if (!o) throw std::runtime_error("no object " + name + " in the scene");
        auto* c = o->getComponent<Motorcycle_Controller>();
        if (!c) throw std::runtime_error(name + " has no Motorcycle_Controller");
        return *c;
    }
    GUIController& hud() { return *GUIController::instance; }

    static void replace(std::string& text, const std::string& what, const std::string& with) {
        const auto at = text.find(what);
        if (at == std::string::npos) throw std::runtime_error("the test track no longer holds " + what);
        text.replace(at, what.size(), with);
    }

    float frameSeconds = kFrame;  // each frame's length
    Engine engine;
    PhysicsWorld physics{engine};
    input::Input input;
    ui::UiSystem ui{engine, input};
    SettingsStore store{engine.log};
    render::RenderSystem render{engine};
};

}  // namespace biketest
