#pragma once
// On each wheel of a bike: what the track's zones do when a wheel enters them, and what the
// wheel's solid contacts do. A zone's tag names its effect (boost pad, checkpoint, finish line,
// glass, blast, animated hazard, camera cue, control lock, stop line); a trigger volume whose tag
// is not one of the wheels' safe tags crashes the rider. Solid contacts keep the bike's onGround
// and inAir flags (this is their one writer), set off end blocks and sudden floors, and a rear
// wheel leaving a breakable object breaks it.
//
// The wheel acts on its own bike: the flags, the boost and the end block reach the controller on
// the wheel's object or above it, so a respawned bike behaves as the first one did. Wheel objects
// are named with "front" or "rear" in them; only the rear one breaks breakable objects.
//
// Every hook and enableControls stop at their first failing step with a log line; the game goes on.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace game {

class Motorcycle_Controller;

class Triggers final : public engine::Behaviour {
    TILT_COMPONENT(Triggers)
public:
    // A wheel has crossed the finish line in this run: no wheel crash starts the fail check any
    // more, and the finish acts once. Cleared when a wheel starts.
    static inline bool finish = false;

    static constexpr float kBoostAcceleration = 60 * 90;  // units/s², world up, for one physics step
    static constexpr float kCompletionDelay = 4;          // seconds from the finish to the complete panel
    static constexpr float kStopDelay = 1;                // seconds from a stop line to the frozen bike
    static constexpr float kControlLockSeconds = 2;       // seconds without controls after a control lock
    static constexpr float kBrokenLifetime = 1.5f;        // seconds a broken object lasts
    static constexpr float kBlastLifetime = 2;            // seconds a blast zone lasts after it went off
    static constexpr float kBrokenMass = 1000;            // mass a breakable object gets if it has no body

    std::string bonesCrackSound = "bones";
    std::string hitSound = "impact";
    std::string oohCrowdSound = "crowd";
    engine::Ref<engine::audio::AudioSource> bonesCrackSC;  // made at start
    engine::Ref<engine::audio::AudioSource> hitSC;
    engine::Ref<engine::audio::AudioSource> oohCrowdSC;
    engine::Ref<engine::GameObject> fadepanel;  // the HUD's "FadePanel", found at start

    void fields(engine::FieldVisitor& v) override;

    void start() override;
    void onTriggerEnter(engine::Collider& zone) override;
    void onTriggerExit(engine::Collider& zone) override;
    void onCollisionEnter(const engine::Collision& contact) override;
    void onCollisionStay(const engine::Collision& contact) override;
    void onCollisionExit(const engine::Collision& contact) override;

    // Delayed calls: the complete panel 4 s after the finish, the frozen bike 1 s after a stop line,
    // the controls back 2 s after a control lock.
    void CalComp();
    void Stopplyers();
    void enableControls();
    // Waits `wait` seconds (a wait of 0 resumes on the next frame), then plays `object`'s sound.
    engine::Sequence playSound(engine::Ref<engine::GameObject> object, float wait);
    // Removes the HUD's bike at once; for a scene control.
    void CheckReload();

    // This wheel is in solid contact with something.
    bool touching() const { return touching_; }

private:
    void zoneEffect(engine::GameObject& zone);   // the effect of the zone's tag, if it has one
    void zoneOutcome(engine::GameObject& zone);  // checkpoint, safe, or a crash
    void crashRule();
    void touch();
    bool isRear() const;
    // The controller of this wheel's bike; throws when the wheel is not on one.
    Motorcycle_Controller& ownBike();
    // Runs `body` as the step `name`: an error ends it with a log line.
    void attempt(const char* name, const std::function<void()>& body);

    bool touching_ = false;
};

}  // namespace game
