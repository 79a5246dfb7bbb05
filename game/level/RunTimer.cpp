/*
 * Measures a run by counting physics steps, then stores the best time and medal and fills the
 * complete panel. fixedUpdate does the counting and, once the level is finished, calls finish,
 * which hands the result to record. update only redraws the running label, so the frame rate does
 * not affect the measured time.
 */
#include "game/level/RunTimer.h"

#include <cmath>
#include <string>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GUIController.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"
#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"

namespace game {

void RunTimer::fields(engine::FieldVisitor& v) {
    v.field("label", label);
    v.field("finishLabel", finishLabel);
    v.field("newBest", newBest);
    v.field("bestLabel", bestLabel);
    v.field("medals", medals);
    v.field("nextLabel", nextLabel);
}

void RunTimer::attempt(const char* name, const std::function<void()>& body) {
    attemptOperation(engine(), "RunTimer", name, body);
}

void RunTimer::awake() {
    instance = engine::Ref<RunTimer>(std::static_pointer_cast<RunTimer>(shared_from_this()));
}

// Empty until the run is finished, so a count still running cannot be taken for a result.
std::optional<int> RunTimer::finishSteps() const {
    if (!finished_) return std::nullopt;
    return steps_;
}

std::optional<int> RunTimer::finishMilliseconds() const {
    if (!finished_) return std::nullopt;
    return toMilliseconds(steps_);
}

// With a step of 0.02 s, 1234 steps make 24680 ms. Rounding matters because such a step is not
// exact in binary, and cutting could lose a millisecond.
int RunTimer::toMilliseconds(int steps) const {
    return static_cast<int>(std::lround(static_cast<double>(steps) * engine().time.fixedDeltaTime * 1000));
}

// 83456 ms becomes "1:23.45". Hundredths are cut, not rounded, so 83459 ms reads the same;
// negative input shows as zero.
std::string RunTimer::format(int milliseconds) {
    const int ms = std::max(milliseconds, 0);
    const int seconds = ms / 1000 % 60, hundredths = ms / 10 % 100;
    // "m:ss.hh" digit by digit: the label changes every step.
    std::string text = std::to_string(ms / 60000) + ":00.00";
    // Counts back from the end, because the minutes may take more than one digit. Index 2 is the
    // point and is left alone.
    char* digits = &text[text.size() - 5];
    digits[0] = static_cast<char>('0' + seconds / 10);
    digits[1] = static_cast<char>('0' + seconds % 10);
    digits[3] = static_cast<char>('0' + hundredths / 10);
    digits[4] = static_cast<char>('0' + hundredths % 10);
    return text;
}

// Only speed along x counts, in either direction, so a bike dropping onto the track does not start
// the clock.
bool RunTimer::bikeMoves() const {
    const LevelManager* level = LevelManager::instance.get();
    const engine::RigidBody* body = level ? level->currentBody() : nullptr;
    return body && std::abs(body->velocity().x) > kStartSpeed;
}

bool RunTimer::paused() const {
    const GUIController* hud = GUIController::instance.get();
    const engine::GameObject* menu = hud ? hud->pauseMenu.get() : nullptr;
    return menu && menu->activeSelf();
}

void RunTimer::fixedUpdate() {
    if (finished_) return;
    // The finish is crossed in the step before this one; that step was counted.
    if (BodyTrigger::levelFinished()) return finish();
    // Once set, running_ stays set: standing still or waiting out a respawn goes on counting. The
    // step that first sees the bike move is counted too.
    if (!running_) running_ = bikeMoves();
    if (running_ && !paused()) ++steps_;
}

void RunTimer::update() {
    const int ms = toMilliseconds(steps_);
    // Skips rebuilding the text in frames where no new step was counted.
    if (ms == shownMs_) return;
    if (engine::ui::Text* text = label.get()) text->text = format(ms);
    shownMs_ = ms;
}

void RunTimer::finish() {
    // Set before the attempt, so a failure while recording is not tried again on the next step.
    finished_ = true;
    attempt("finish", [&] {
        const LevelManager& level = need(LevelManager::instance, "level manager");
        if (level.riddenLevel() < 1) throw std::runtime_error("no level is being ridden");
        record(level.riddenLevel(), toMilliseconds(steps_));
    });
}

void RunTimer::record(int level, int runMs) {
    engine::SettingsStore& store = settings(engine());
    const std::string bestKey = keys::bestTime(level);
    // Read before the store is changed, so the panel compares the run with the earlier best.
    const int best = store.getInt(bestKey);
    // A stored time of 0 or less is none that anyone rode: the run replaces it.
    const bool beaten = keepsRecords && (!store.hasKey(bestKey) || best <= 0 || runMs < best);
    // A tie does not count: with a best of 24680 ms, another run of 24680 ms leaves the store as
    // it is.
    if (beaten) store.setInt(bestKey, runMs);

    const engine::GameObject* track = need(LevelManager::instance, "level manager").track();
    const MedalTimes* times = track ? track->getComponent<MedalTimes>() : nullptr;
    if (!times) engine().log.line("RunTimer: level " + std::to_string(level) + " has no MedalTimes: no medal to win");
    const Medal won = times ? times->medalFor(runMs) : Medal::None;
    const std::string medalKey = keys::medal(level);
    // The stored medal only goes up, so a later bronze run keeps an earlier gold.
    if (keepsRecords && static_cast<int>(won) > store.getInt(medalKey)) store.setInt(medalKey, static_cast<int>(won));

    // What the complete panel says of the run.
    if (engine::ui::Text* text = finishLabel.get()) text->text = format(runMs);
    if (engine::GameObject* badge = newBest.get()) badge->setActive(beaten);
    if (engine::ui::Text* text = bestLabel.get()) {
        // This label and the new-best badge exclude each other, and without keepsRecords neither
        // shows.
        text->gameObject().setActive(!beaten && keepsRecords);
        text->text = "BEST " + format(best);
    }
    // The list is indexed by Medal value, so entry 0 stands for no medal and a silver run lights
    // entry 2 alone.
    for (std::size_t i = 0; i < medals.size(); ++i)
        if (engine::GameObject* medal = medals[i].get()) medal->setActive(static_cast<int>(i) == static_cast<int>(won));
    if (engine::ui::Text* text = nextLabel.get()) {
        // Goes by this run's medal, not the stored one: a bronze run with silver at 30 s reads
        // "Beat 0:30.00 for silver".
        const std::optional<Medal> next = MedalTimes::next(won);
        if (!times) text->text = "";
        else if (next) text->text = "Beat " + format(times->milliseconds(*next)) + " for " + medalName(*next);
        else text->text = "Under the gold time of " + format(times->milliseconds(Medal::Gold));
    }
}

}  // namespace game
