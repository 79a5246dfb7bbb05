/*
 * Turns a wheel's trigger and collision callbacks into effects on the bike, the HUD and the level.
 * Entering a zone runs zoneEffect and then zoneOutcome inside one attempt, so an effect that
 * throws also ends the checkpoint or crash step. Later work goes through invoke or a playSound
 * sequence. Both wheels share the static finish and Motorcycle_Controller::crash, while each keeps
 * its own touching_, which onCollisionExit combines to set the bike's flags.
 */
#include "game/level/Triggers.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"
#include "game/flow/Steps.h"
#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"
#include "game/level/Sounds.h"
#include "game/level/ZoneTags.h"

namespace game {

namespace {

// Fetches a component that the caller can't do without. A missing one throws with the object's
// name and tag, which ends the surrounding attempt.
template <class T>
T& part(engine::GameObject& zone, const char* what) {
    T* p = zone.getComponent<T>();
    if (!p) throw std::runtime_error("the zone " + zone.name() + " (" + zone.tag() + ") has no " + what);
    return *p;
}

// A missing HUD counts as sound off instead of an error, so zones still take effect without one.
bool sfxOn() {
    const GUIController* hud = GUIController::instance.get();
    return hud && hud->isSfxSound;
}

void playCameraState(const char* state) {
    engine::GameObject& camera = need(need(GUIController::instance, "HUD").Camera, "HUD Camera");
    part<engine::render::AnimationPlayer>(camera, "animation player").play(state);
}

}  // namespace

void Triggers::fields(engine::FieldVisitor& v) {
    v.field("bonesCrackSound", bonesCrackSound);
    v.field("hitSound", hitSound);
    v.field("oohCrowdSound", oohCrowdSound);
    v.field("bonesCrackSC", bonesCrackSC);
    v.field("hitSC", hitSC);
    v.field("oohCrowdSC", oohCrowdSC);
    v.field("fadepanel", fadepanel);
}

void Triggers::attempt(const char* name, const std::function<void()>& body) {
    attemptOperation(engine(), "Triggers", name, body);
}

Motorcycle_Controller& Triggers::ownBike() { return bikeCarrying(gameObject(), "the wheel"); }

// The search is case-sensitive: "wheel_rear" counts as rear, "Wheel_Rear" does not.
bool Triggers::isRear() const { return gameObject().name().find("rear") != std::string::npos; }

void Triggers::start() {
    // Outside the attempt, so a failing lookup or sound source below can't leave the last run's
    // finish set.
    finish = false;
    attempt("start", [&] {
        engine::GameObject* panel = engine().world.find("FadePanel");
        fadepanel = panel ? panel->ref() : nullptr;
        bonesCrackSC = addSoundSource(gameObject(), bonesCrackSound);
        hitSC = addSoundSource(gameObject(), hitSound);
        oohCrowdSC = addSoundSource(gameObject(), oohCrowdSound);
    });
}

void Triggers::onTriggerEnter(engine::Collider& volume) {
    attempt("onTriggerEnter", [&] {
        engine::GameObject& zone = volume.gameObject();
        zoneEffect(zone);
        zoneOutcome(zone);
    });
}

void Triggers::zoneEffect(engine::GameObject& zone) {
    const std::string& tag = zone.tag();
    if (tag == "Anim") {
        engine().log.line("adsad");
        // Switched off before the lookups, so the zone stays off even when its parent turns out to
        // lack a component.
        zone.setActive(false);
        engine::Transform* parent = zone.transform().parent();
        if (!parent) throw std::runtime_error("the zone " + zone.name() + " (Anim) has no hazard above it");
        part<engine::render::AnimationPlayer>(parent->gameObject(), "animation player above it").setEnabled(true);
        part<engine::audio::AudioSource>(parent->gameObject(), "audio source above it").setEnabled(true);
    } else if (tag == "Boost") {
        // An acceleration: the same change of speed, kBoostAcceleration × the step, for any bike's mass.
        need(ownBike().body, "bike body").addForce({0, kBoostAcceleration, 0}, engine::ForceMode::Acceleration);
        if (sfxOn()) startSequence(playSound(zone.ref(), 0));
    } else if (tag == "DisableControl") {
        engine().log.line("disable");
        GUIController& hud = need(GUIController::instance, "HUD");
        // The second wheel, or another such zone within the lock, stops here. The lock therefore
        // runs 2 s from the first entry, with a single enableControls pending.
        if (hud.noControls) return;
        engine().log.line("disable1");
        setShown(hud.dashBoard_Panel, "dashBoard_Panel", false);
        hud.noControls = true;
        hud.isThrottleforward = false;
        invoke("enableControls", kControlLockSeconds);
    } else if (tag == "Finish") {
        // Once per run, and only for a rider still on the bike: a wreck sliding over the line wins nothing.
        if (finish || Motorcycle_Controller::crash) return;
        engine().log.line("asaqqq");
        // Set before the steps below, so the other wheel crossing the line can't schedule a second
        // CalComp.
        finish = true;
        // The zone stays on: the rider's body, which trails the front wheel, must still reach it.
        if (LevelManager* level = LevelManager::instance.get())
            if (engine::GameObject* controls = level->Controls.get()) controls->setActive(false);
        // The fade is the panel's first child. A missing panel or child is passed over, so the
        // complete panel is still scheduled.
        if (engine::GameObject* panel = fadepanel.get())
            if (engine::Transform* fade = panel->transform().child(0)) fade->gameObject().setActive(true);
        invoke("CalComp", kCompletionDelay);
        engine().log.line("mzmzmz");
    } else if (tag == "BlastTrigger") {
        // Just the renderer goes off: the object has to stay active for its child effect and its
        // sound until it is destroyed 2 s later.
        part<engine::render::MeshRenderer>(zone, "renderer").setEnabled(false);
        engine::Transform* effect = zone.transform().child(0);
        if (!effect) throw std::runtime_error("the zone " + zone.name() + " (BlastTrigger) has no blast effect as its first child");
        effect->gameObject().setActive(true);
        if (sfxOn()) playOwnSound(zone);
        engine().world.destroy(zone, kBlastLifetime);
    } else if (tag == "FarCam") {
        playCameraState("CameraAnim");
    } else if (tag == "NearCam") {
        playCameraState("CameraReset");
    } else if (tag == "Glass") {
        // Leaving kinematic mode lets physics move the pane, and clearing the trigger flag makes
        // it solid.
        part<engine::RigidBody>(zone, "rigid body").setKinematic(false);
        part<engine::BoxCollider>(zone, "box collider").setIsTrigger(false);
    } else if (tag == "GlassDowm") {
        // This pane gets gravity as well, but its collider is left as it was.
        auto& pane = part<engine::RigidBody>(zone, "rigid body");
        pane.setKinematic(false);
        pane.setUseGravity(true);
    } else if (tag == "StopPlayer") {
        LevelManager& level = need(LevelManager::instance, "level manager");
        engine::GameObject* bike = level.currentBike();
        auto* controller = bike ? bike->getComponent<Motorcycle_Controller>() : nullptr;
        if (!controller) throw std::runtime_error("the level has no bike to stop");
        // The controller stops at once, but the body stays under physics until Stopplyers freezes
        // it 1 s later.
        controller->setEnabled(false);
        invoke("Stopplyers", kStopDelay);
    }
}

// Decides what entering the zone means for the rider, after its effect has run: a checkpoint is
// saved, a listed tag passes, and the rest crash.
void Triggers::zoneOutcome(engine::GameObject& zone) {
    const std::string& tag = zone.tag();
    if (tag == "Checkpoint") {
        need(LevelManager::instance, "level manager").saveCheckPoint(zone.transform());
        // The zone's own sound, if it has one, plays as it comes on.
        part<engine::BoxCollider>(zone, "box collider").setEnabled(true);
        if (auto* sound = zone.getComponent<engine::audio::AudioSource>()) sound->setEnabled(true);
        // "Checkpoint" is not in kWheelSafe, so going on from here would crash the rider at every
        // checkpoint.
        return;
    }
    if (zones::listed(zones::kWheelSafe, tag)) return;
    crashRule();
}

// The crash flag is tested and set first, so when several volumes or both wheels hit, one of them
// plays the sounds and starts the fail check. After the finish a crash is still flagged and heard,
// but checkFailCondition is not called. The rider's body is looked up last, so its absence can't
// hold back the flag or the sounds.
void Triggers::crashRule() {
    if (Motorcycle_Controller::crash) return;
    Motorcycle_Controller::crash = true;
    if (sfxOn()) playAll({&bonesCrackSC, &hitSC, &oohCrowdSC});
    if (!BodyTrigger::levelFinished()) need(BodyTrigger::instance, "rider's body").checkFailCondition();
}

void Triggers::onTriggerExit(engine::Collider& volume) {
    attempt("onTriggerExit", [&] {
        engine::GameObject& zone = volume.gameObject();
        // This glass acts on exit, not entry: it stays a trigger while the wheel passes through
        // and turns solid once the wheel has left.
        if (zone.tag() != "GlassBreak") return;
        part<engine::RigidBody>(zone, "rigid body").setKinematic(false);
        part<engine::BoxCollider>(zone, "box collider").setIsTrigger(false);
    });
}

// Runs on stay as well as on enter, because touching_ is a flag and not a count. When a wheel
// leaves one of two surfaces, onCollisionExit clears it, and the next stay on the other surface
// sets it again.
void Triggers::touch() {
    touching_ = true;
    Motorcycle_Controller& bike = ownBike();
    bike.onGround = true;
    bike.inAir = false;
}

void Triggers::onCollisionEnter(const engine::Collision& contact) {
    attempt("onCollisionEnter", [&] {
        touch();
        engine::GameObject& other = contact.gameObject();
        if (other.tag() == "EndCube") {
            // Without an audio source the block does nothing: it keeps its tag and the bike isn't
            // paused. The sound setting decides just whether the source is heard.
            if (!other.getComponent<engine::audio::AudioSource>()) return;
            if (sfxOn()) playOwnSound(other);
            other.setTag("Untagged");  // it acts once
            engine::GameObject& bike = need(need(GUIController::instance, "HUD").Bike1, "HUD Bike1");
            part<Motorcycle_Controller>(bike, "bike controller").pauseBike();
        } else if (other.tag() == "BreakSudden") {
            if (auto* body = other.getComponent<engine::RigidBody>()) body->setUseGravity(true);
            // With its box off, the floor no longer holds the bike up while it falls.
            if (auto* box = other.getComponent<engine::BoxCollider>()) box->setEnabled(false);
            if (sfxOn()) startSequence(playSound(other.ref(), 0));
            engine().world.destroy(other, kBrokenLifetime);
        }
    });
}

void Triggers::onCollisionStay(const engine::Collision&) {
    attempt("onCollisionStay", [&] { touch(); });
}

void Triggers::onCollisionExit(const engine::Collision& contact) {
    attempt("onCollisionExit", [&] {
        // Cleared before the loop, which also visits this wheel's own handler and must read it as
        // off the ground.
        touching_ = false;
        Motorcycle_Controller& bike = ownBike();
        bool anyTouching = false;
        // The bike is in the air once neither wheel touches. If the front lifts while the rear
        // still has contact, onGround stays true. A missing wheel, or one without this component,
        // counts as not touching.
        for (engine::RigidBody* wheel : {bike.frontWheel.get(), bike.rearWheel.get()}) {
            auto* handler = wheel ? wheel->gameObject().getComponent<Triggers>() : nullptr;
            anyTouching = anyTouching || (handler && handler->touching());
        }
        if (!anyTouching) {
            bike.onGround = false;
            bike.inAir = true;
        }
        engine::GameObject& other = contact.gameObject();
        if (other.tag() != "Breakable" || !isRear()) return;
        // A body is added just when there is none; an existing one keeps its own mass.
        if (!other.getComponent<engine::RigidBody>()) other.addComponent<engine::RigidBody>().setMass(kBrokenMass);
        // The 0.3 s wait is well within the 1.5 s lifetime, so the object is still there to play
        // its sound.
        if (sfxOn()) startSequence(playSound(other.ref(), 0.3f));
        engine().world.destroy(other, kBrokenLifetime);
    });
}

void Triggers::CalComp() {
    attempt("CalComp", [&] {
        need(GUIController::instance, "HUD").showCompletePanel();
        if (engine::GameObject* panel = fadepanel.get()) panel->setActive(false);
    });
}

void Triggers::Stopplyers() {
    attempt("Stopplyers", [&] {
        // The body is looked up when the delay ends, so the freeze applies to the bike that is
        // current then.
        engine::RigidBody* body = need(LevelManager::instance, "level manager").currentBody();
        if (!body) throw std::runtime_error("the level has no bike body to freeze");
        body->setKinematic(true);
    });
}

void Triggers::enableControls() {
    attempt("enableControls", [&] {
        GUIController& hud = need(GUIController::instance, "HUD");
        setShown(hud.dashBoard_Panel, "dashBoard_Panel", true);
        // Released even after a crash, or a later DisableControl zone would return early and never
        // lock.
        hud.noControls = false;
        // A crash within the lock keeps the wreck out of control.
        if (!Motorcycle_Controller::crashed) Motorcycle_Controller::isControllable = true;
    });
}

// Holds a Ref and asks it again after the wait, because the object may have been destroyed
// meanwhile. The sound setting is the caller's to check, before the sequence starts.
engine::Sequence Triggers::playSound(engine::Ref<engine::GameObject> object, float wait) {
    co_await engine::waitSeconds(wait);
    if (engine::GameObject* o = object.get()) playOwnSound(*o);
}

void Triggers::CheckReload() {
    attempt("CheckReload", [&] { engine().world.destroy(need(need(GUIController::instance, "HUD").Bike1, "HUD Bike1")); });
}

}  // namespace game
