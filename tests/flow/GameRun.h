#pragma once
// A whole game in the test's process, as the program runs it headless: every system, the game's own
// scenes, a fresh data directory, frames of 1/60 s. Input goes in as a player's would: scripted
// clicks and presses, keys and controller buttons through the input layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Widgets.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/camera/RG_RotateAround.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/GUIController.h"
#include "game/flow/GUIManager.h"
#include "game/level/LevelManager.h"

namespace flowtest {

using namespace engine;
using game::GUIController;
using game::GUIManager;

// The game-wide values a fresh program starts with.
inline void resetGameWide() {
    GUIManager::totalLevel = 0;
    GUIController::instance.reset();
    game::LevelManager::instance.reset();
    game::ANALYTICS::instance.reset();
    game::Motorcycle_Controller::instance.reset();
    game::Motorcycle_Controller::crash = false;
    game::Motorcycle_Controller::crashed = false;
    game::Motorcycle_Controller::isControllable = true;
    game::Motorcycle_Controller::score = 0;
    game::RG_RotateAround::isDrag = false;
}

class GameRun {
public:
    static constexpr float kFrame = 1.0f / 60;

    // A launch into `scene` with `settings` already in the store.
    explicit GameRun(const std::string& scene = "Splash", const std::map<std::string, int>& settings = {}) {
        resetGameWide();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tiltline-flow-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(dir_);
        options.dataDir = dir_.string();
        options.scene = scene;
        options.headless = true;
        game = std::make_unique<app::Runtime>(options);
        for (const auto& [key, value] : settings) game->store.setInt(key, value);
    }
    ~GameRun() {
        game.reset();
        std::filesystem::remove_all(dir_);
        resetGameWide();
    }

    double now() const { return game->engine.time.unscaledTime; }
    void frame() { game->engine.frame(kFrame); }
    // Frames until `seconds` since launch (run time, as scripted input counts it).
    void runUntil(double seconds) {
        while (now() < seconds - 1e-9) frame();
    }
    void runFor(double seconds) { runUntil(now() + seconds); }

    // Scripted input, as --input delivers it: a click through the UI, then one frame.
    bool click(const std::string& handler, std::optional<int> arg = std::nullopt) {
        const bool found = game->ui.click(handler, arg);
        frame();
        return found;
    }
    // A key (SDL name) or a controller button ("pad:a") pressed and let go, a frame each.
    void tap(const std::string& key) {
        set(key, true);
        frame();
        set(key, false);
        frame();
    }
    void set(const std::string& key, bool down) {
        if (key.rfind("pad:", 0) == 0) game->input.setGamepad(key.substr(4), down);
        else game->input.setKey(key, down);
    }

    const std::string& scene() const { return game->engine.scenes.current(); }
    GameObject* at(const std::string& path) const { return game->engine.world.findPath(path); }
    // Whether the object at `path` shows (it and every parent switched on).
    bool shown(const std::string& path) const {
        GameObject* o = at(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return o && o->activeInHierarchy();
    }
    // Whether the object at `path` is switched on itself (whatever its parents are).
    bool on(const std::string& path) const {
        GameObject* o = at(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return o && o->activeSelf();
    }
    std::string text(const std::string& path) const {
        GameObject* o = at(path);
        auto* t = o ? o->getComponent<ui::Text>() : nullptr;
        if (!t) ADD_FAILURE() << "no text at " << path;
        return t ? t->text : "";
    }
    // The object of the button keys have focused now ("" when none).
    std::string focused() const {
        ui::Button* b = game->ui.focused();
        return b ? b->gameObject().name() : "";
    }
    int setting(const std::string& key) const { return game->store.getInt(key); }
    bool has(const std::string& key) const { return game->store.hasKey(key); }
    std::string file(const std::string& name) const {
        game->engine.log.flush();
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    GUIController& hud() const { return *GUIController::instance; }
    GUIManager& menu() const {
        auto* m = game->engine.world.findComponent<GUIManager>();
        if (!m) throw std::runtime_error("no main menu in the scene");
        return *m;
    }

    app::RunOptions options;
    std::unique_ptr<app::Runtime> game;

private:
    std::filesystem::path dir_;
};

}  // namespace flowtest
