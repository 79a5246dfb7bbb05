/*
 * Keeps the driving buttons' state as plain flags and carries out the pause, completion and
 * leave-level operations. Operations that touch panels or the bike run inside attempt, where need,
 * setShown and switchBike may throw to end them. The ways out of the level first ask mayLeave;
 * restart and next-level then wait in waitAndReload before loadRestartLevel starts the load. The
 * level number, coins and progress pass between scenes through the settings store.
 */
#include "game/flow/GUIController.h"

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/GUIManager.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"
#include "game/level/LevelManager.h"

namespace game {

void GUIController::fields(engine::FieldVisitor& v) {
    v.field("dashBoard_Panel", dashBoard_Panel);
    v.field("pauseMenu", pauseMenu);
    v.field("loadingPanel", loadingPanel);
    v.field("LevelCompletePanel", LevelCompletePanel);
    v.field("LevelCompleteSound", LevelCompleteSound);
    v.field("nextbtn", nextbtn);
    v.field("LevelFailPanel", LevelFailPanel);
    v.field("hidePanel", hidePanel);
    v.field("WinAmount", WinAmount);
    v.field("totalCoinsTxt", totalCoinsTxt);
    v.field("Camera", Camera);
    v.field("Bike1", Bike1);
    v.field("isleftside", isleftside);
    v.field("isRightside", isRightside);
    v.field("isThrottleforward", isThrottleforward);
    v.field("isBrakebackward", isBrakebackward);
    v.field("setControls", setControls);
    v.field("noControls", noControls);
    v.field("isSfxSound", isSfxSound);
    v.field("anim", anim);
    v.field("isBoost", isBoost);
}

// Done here and not in a constructor, because shared_from_this needs an object that a shared
// pointer already owns.
void GUIController::awake() {
    instance = engine::Ref<GUIController>(std::static_pointer_cast<GUIController>(shared_from_this()));
}

void GUIController::start() { setControls = true; }

// With isBoost on, a release (false) still leaves the throttle true; with it off, the flag simply
// follows the button.
void GUIController::throttleEvent(bool isPressed) { isThrottleforward = isBoost || isPressed; }
void GUIController::breakEvent(bool isPressed) { isBrakebackward = isPressed; }
void GUIController::leftEvent(bool isPressed) { isleftside = isPressed; }
void GUIController::rightEvent(bool isPressed) { isRightside = isPressed; }

void GUIController::jump() {
    // A tap on the jump button must never stop the game: a missing bike simply does nothing.
    try {
        engine::GameObject* bike = Bike1.get();
        if (!bike) return;
        auto* controller = bike->getComponent<Motorcycle_Controller>();
        // The ground check keeps a second tap in mid-air from adding more lift.
        if (!controller || !controller->onGround || !controller->body) return;
        controller->body->addForce({0, 8000, 0}, engine::ForceMode::Force);
    } catch (...) {
    }
}

bool GUIController::attempt(const char* name, const std::function<void()>& body) {
    return attemptOperation(engine(), "GUIController", name, body);
}

// Two phases have to be covered: during the delay before a reload only isInvoking is true, and
// once the load runs only scenes.loading() tells. loadRestartLevel itself does not ask, since it
// is the very load being waited for.
bool GUIController::mayLeave(const char* name) {
    if (!isInvoking("loadRestartLevel") && !engine().scenes.loading()) return true;
    engine().log.line(std::string("GUIController.") + name + " ignored: a scene is already on its way");
    return false;
}

// Works on the level's current bike, not on Bike1. It throws, so it belongs inside an attempt.
void GUIController::switchBike(bool on) {
    engine::GameObject* bike = need(LevelManager::instance, "LevelManager").currentBike();
    if (!bike) throw std::runtime_error("the level has no bike");
    bike->setActive(on);
}

void GUIController::stopPlayer() {
    attempt("stopPlayer", [&] { switchBike(false); });
}

void GUIController::startPlayer() {
    attempt("startPlayer", [&] {
        // Set before the bike is looked up, so time runs again even when the level has none.
        engine().time.timeScale = 1;
        switchBike(true);
    });
}

void GUIController::showCompletePanel() {
    attempt("showCompletePanel", [&] {
        engine::SettingsStore& store = settings(engine());
        // What the player sees is tried step by step: a missing panel or jingle must not cost the
        // player the coins and the progress of a finished level.
        attempt("showCompletePanel (bike)", [&] { switchBike(false); });
        attempt("showCompletePanel (next button)", [&] {
            if (store.getInt(keys::kLevelNumber) == kLastLevel) setShown(nextbtn, "nextbtn", false);
        });
        attempt("showCompletePanel (panel)", [&] { setShown(LevelCompletePanel, "LevelCompletePanel", true); });
        attempt("showCompletePanel (jingle)", [&] { setShown(LevelCompleteSound, "LevelCompleteSound", true); });

        const int coins = store.getInt(keys::kCoins) + kCompletionCoins;
        store.setInt(keys::kCoins, coins);
        // Progress only rises: finishing level 5 with 4 stored writes 5, while replaying level 3
        // leaves 5 alone. The last level is not written, as there is no lock after it for
        // GUIManager::unlockLevels to open.
        const int level = store.getInt(keys::kLevelNumber);
        if (level < GUIManager::totalLevel && level > store.getInt(keys::kLevelPlayed))
            store.setInt(keys::kLevelPlayed, level);

        // The panel says what was paid and what the purse now holds.
        attempt("showCompletePanel (labels)", [&] {
            std::string won = "+";
            won += std::to_string(kCompletionCoins);
            need(WinAmount, "WinAmount").text = won;
            need(totalCoinsTxt, "totalCoinsTxt").text = std::to_string(coins);
        });
        // Stands last and outside the inner attempts: levelCompleteAnalytics can throw, and by
        // then the coins and progress are written.
        need(ANALYTICS::instance, "event log").levelCompleteAnalytics();
    });
}

void GUIController::OnPauseClick() {
    if (const LevelManager* level = LevelManager::instance.get(); level && level->offersSkip()) {
        engine().log.line("GUIController.OnPauseClick ignored: the skip-level offer shows");
        return;
    }
    attempt("OnPauseClick", [&] {
        setShown(pauseMenu, "pauseMenu", true);
        switchBike(false);
        engine().time.timeScale = 1;
    });
}

void GUIController::OnResumeClick() {
    attempt("OnResumeClick", [&] {
        engine().time.timeScale = 1;
        setShown(pauseMenu, "pauseMenu", false);
        switchBike(true);
    });
}

void GUIController::waitAndReload() {
    engine().time.timeScale = 1;
    // A missing loading panel throws here, before anything is scheduled, so mayLeave does not go
    // on blocking the buttons.
    setShown(loadingPanel, "loadingPanel", true);
    invoke("loadRestartLevel", kReloadDelay);
}

void GUIController::OnRestartClick() {
    if (!mayLeave("OnRestartClick")) return;
    attempt("OnRestartClick", [&] { waitAndReload(); });
}

void GUIController::OnNextClick() {
    // Also keeps a double tap from raising the level number twice, say from 4 to 6.
    if (!mayLeave("OnNextClick")) return;
    attempt("OnNextClick", [&] {
        engine().time.timeScale = 1;
        // Shown before the level number is raised, although waitAndReload shows it again: if the
        // panel is missing, the operation ends with the stored level unchanged.
        setShown(loadingPanel, "loadingPanel", true);
        engine::SettingsStore& store = settings(engine());
        store.setInt(keys::kLevelNumber, store.getInt(keys::kLevelNumber) + 1);
        waitAndReload();
    });
}

void GUIController::OnHomeClick() {
    if (!mayLeave("OnHomeClick")) return;
    attempt("OnHomeClick", [&] {
        engine().time.timeScale = 1;
        // No delay is needed here; the running load itself makes mayLeave refuse further presses.
        engine().scenes.loadInBackground("Splash");
    });
}

void GUIController::restart() {
    if (mayLeave("restart")) engine().scenes.load("GamePlay");
}

void GUIController::next() {
    if (mayLeave("next")) engine().scenes.load("MainMenu");
}

// Reached by name when the delay set in waitAndReload runs out.
void GUIController::loadRestartLevel() { engine().scenes.loadInBackground("GamePlay"); }

}  // namespace game
