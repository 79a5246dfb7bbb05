/*
 * Turns what the rider's body touches into game events: the finish, gravity, boost and control
 * zones, and crashes. A finish brakes the bike, hides the dashboard and stores the money total. A
 * crash sets the flag shared through Motorcycle_Controller, plays the sounds and, unless the level
 * is already finished, removes the bike after a delay. start must have read the stored amounts
 * before a finish can add to them. Most steps run through attempt, so a missing scene object ends
 * only that operation.
 */
#include "game/level/BodyTrigger.h"


#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"
#include "game/level/Sounds.h"
#include "game/level/Triggers.h"
#include "game/level/ZoneTags.h"

namespace game {

void BodyTrigger::fields(engine::FieldVisitor& v) {
    v.field("bonesCrackSound", bonesCrackSound);
    v.field("hitSound", hitSound);
    v.field("oohCrowdSound", oohCrowdSound);
    v.field("bonesCrackSC", bonesCrackSC);
    v.field("hitSC", hitSC);
    v.field("oohCrowdSC", oohCrowdSC);
    v.field("totalAmount", totalAmount);
    v.field("Prize", Prize);
    v.field("isComplete", isComplete);
}

// The finish counts whether this body or Triggers recorded it.
bool BodyTrigger::levelFinished() { return finish || Triggers::finish; }

void BodyTrigger::attempt(const char* name, const std::function<void()>& body) {
    attemptOperation(engine(), "BodyTrigger", name, body);
}

Motorcycle_Controller& BodyTrigger::ownBike() { return bikeCarrying(gameObject(), "the rider's body"); }

void BodyTrigger::awake() {
    instance = engine::Ref<BodyTrigger>(std::static_pointer_cast<BodyTrigger>(shared_from_this()));
}

void BodyTrigger::start() {
    // Reset outside attempt, so it happens even if the store or a later step fails.
    finish = false;
    attempt("start", [&] {
        engine::SettingsStore& store = settings(engine());
        totalAmount = store.getInt(keys::kTotalAmount);
        Prize = store.getInt(keys::kPrize);
        ignoreOwnBike();
        bonesCrackSC = addSoundSource(gameObject(), bonesCrackSound);
        hitSC = addSoundSource(gameObject(), hitSound);
        oohCrowdSC = addSoundSource(gameObject(), oohCrowdSound);
    });
}

// Pairs each collider of the body with each one elsewhere under the same root. Without this,
// touching its own bike could end in crashRule, where unlisted tags go.
void BodyTrigger::ignoreOwnBike() {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(engine());
    engine::GameObject& bike = transform().root().gameObject();
    const auto mine = gameObject().getComponents<engine::Collider>();
    for (engine::Collider* other : bike.getComponentsInChildren<engine::Collider>(true)) {
        if (&other->gameObject() == &gameObject()) continue;
        for (engine::Collider* own : mine) physics.ignoreCollision(*own, *other);
    }
}

void BodyTrigger::onTriggerEnter(engine::Collider& other) {
    attempt("onTriggerEnter", [&] {
        const std::string& tag = other.gameObject().tag();
        // After a crash the finish no longer counts: the tag falls through the chain, and
        // crashRule, if reached, returns at once.
        if (tag == "Finish" && !Motorcycle_Controller::crash) {
            // Set before the steps that can throw, so a crash from here on no longer fails the
            // level.
            finish = true;
            Motorcycle_Controller& bike = ownBike();
            need(bike.rearWheel, "rear wheel").setFreezeRotation(true);
            // LateShow catches its own failures, so Unlock still stores the money when the HUD is
            // missing.
            LateShow();
            Unlock();
        } else if (tag == "Gravity") {
            // This is the physics world's gravity, so it changes for more than this bike until the
            // zone is left.
            engine::PhysicsWorld::of(engine()).setGravity({0, kLowGravity, 0});
        } else if (tag == "Boost") {
            ownBike().speedMultiplier = kBoostedDrive;
        } else if (tag == "DefaultControl") {
            need(GUIController::instance, "HUD").setControls = false;
        } else if (tag != "Checkpoint" && !zones::listed(zones::kBodySafe, tag)) {
            // Crashing is the default: a new kind of zone the body may touch must have its tag
            // handled above or listed in kBodySafe.
            crashRule();
        }
    });
}

// Puts back fixed normal values, not those in force on entry.
void BodyTrigger::onTriggerExit(engine::Collider& other) {
    attempt("onTriggerExit", [&] {
        const std::string& tag = other.gameObject().tag();
        if (tag == "Gravity") engine::PhysicsWorld::of(engine()).setGravity({0, kNormalGravity, 0});
        else if (tag == "Boost") ownBike().speedMultiplier = kNormalDrive;
        else if (tag == "DefaultControl") need(GUIController::instance, "HUD").setControls = true;
    });
}

void BodyTrigger::crashRule() {
    // Only the first contact counts; later ones would repeat the sounds and schedule another
    // removal.
    if (Motorcycle_Controller::crash) return;
    Motorcycle_Controller::crash = true;
    // A missing HUD only means silence here; the crash still stands.
    const GUIController* hud = GUIController::instance.get();
    if (hud && hud->isSfxSound) playAll({&bonesCrackSC, &hitSC, &oohCrowdSC});
    // Past the finish line the completion is on its way: a crash there costs nothing.
    if (!levelFinished()) checkFailCondition();
}

void BodyTrigger::checkFailCondition() {
    attempt("checkFailCondition", [&] { CheckReload(); });
}

void BodyTrigger::CheckReload() {
    attempt("CheckReload", [&] {
        // The bike that crashed, not whichever the HUD points at when the delay is over: a
        // respawn within the 2 s must not lose its new bike.
        doomed_ = need(GUIController::instance, "HUD").Bike1;
        // The method is found by its name as a string, so renaming CheckRe means changing this
        // too.
        invoke("CheckRe", kRemovalDelay);
    });
}

void BodyTrigger::CheckRe() {
    attempt("CheckRe", [&] {
        // The bike may have gone during the delay; then there is nothing to remove.
        if (engine::GameObject* bike = doomed_.get()) engine().world.destroy(*bike);
    });
}

void BodyTrigger::LateShow() {
    attempt("LateShow", [&] {
        // A second finish contact must not start the sequence again.
        if (isComplete) return;
        GUIController& hud = need(GUIController::instance, "HUD");
        // Releases left, right and throttle and holds the brake in the player's place.
        hud.isleftside = false;
        hud.isRightside = false;
        hud.isThrottleforward = false;
        hud.isBrakebackward = true;
        setShown(hud.dashBoard_Panel, "dashBoard_Panel", false);
        startSequence(completeRoutine());
        // Set last, so an attempt stopped by a missing HUD or dashboard can be made again.
        isComplete = true;
    });
}

engine::Sequence BodyTrigger::completeRoutine() {
    co_await engine::waitSeconds(0.4f);
    // Looked up again after the wait, since the HUD or its panel may have gone meanwhile.
    if (GUIController* hud = GUIController::instance.get())
        if (engine::GameObject* panel = hud->dashBoard_Panel.get()) panel->setActive(false);
    co_await engine::waitSeconds(2);
    co_await engine::nextFrame();
}

void BodyTrigger::Unlock() {
    // Adds to the total read at start, not to the stored one, so a repeated finish writes the same
    // sum: 500 and a prize of 100 give 600 plus the bonus both times.
    attempt("Unlock", [&] { settings(engine()).setInt(keys::kTotalAmount, totalAmount + Prize + kFinishBonus); });
}

void BodyTrigger::LateFail() { invoke("LateFa", kRemovalDelay); }

void BodyTrigger::LateFa() {
    attempt("LateFa", [&] { setShown(need(GUIController::instance, "HUD").LevelFailPanel, "LevelFailPanel", true); });
}

void BodyTrigger::LateReload() { invoke("LateRe", kRemovalDelay); }

void BodyTrigger::LateRe() {
    engine().scenes.reload();
    // The score is static and outlives the scene, so a reload alone would not clear it.
    Motorcycle_Controller::score = 0;
}

void BodyTrigger::LateSh() {
    attempt("LateSh", [&] {
        GUIController& hud = need(GUIController::instance, "HUD");
        setShown(hud.Bike1, "Bike1", false);
        setShown(hud.LevelCompletePanel, "LevelCompletePanel", true);
        setShown(hud.hidePanel, "hidePanel", true);
        // The same prize and bonus that Unlock added; the total below comes from the store, so
        // Unlock must have run first.
        need(hud.WinAmount, "WinAmount").text = std::to_string(Prize + kFinishBonus);
        need(hud.totalCoinsTxt, "totalCoinsTxt").text = std::to_string(settings(engine()).getInt(keys::kTotalAmount));
    });
}

}  // namespace game
