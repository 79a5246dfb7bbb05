#pragma once
// On the rider's body, a trigger volume inside the bike: decides how a run ends. The body touching
// anything that is not one of its safe tags crashes the rider (untagged track surfaces included);
// reaching the finish uncrashed brakes the bike, takes the dashboard away and stores the money
// total. It also applies the zones that act on the rider: low gravity, the boost zone's drive and
// the zone where assisted control is off. Every crash path (wheel, body, fall-out) hands its fail
// check here: 2 s later the crashed bike is removed.
//
// Its hooks and operations stop at their first failing step with a log line; the game goes on.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace game {

class Motorcycle_Controller;

class BodyTrigger final : public engine::Behaviour {
    TILT_COMPONENT(BodyTrigger)
public:
    // The rider's body of the bike being ridden: the most recently woken one.
    static inline engine::Ref<BodyTrigger> instance;
    // The rider's body reached the finish uncrashed in this run. Cleared at start.
    static inline bool finish = false;

    static constexpr float kLowGravity = -5;     // units/s² inside a gravity zone
    static constexpr float kNormalGravity = -9.8f;
    static constexpr float kBoostedDrive = 1;     // the bike's speedMultiplier inside a boost zone
    static constexpr float kNormalDrive = 3;
    static constexpr int kFinishBonus = 50;       // added to the money total with the prize
    static constexpr float kRemovalDelay = 2;     // seconds from a crash to the crashed bike's removal

    std::string bonesCrackSound = "bones";
    std::string hitSound = "impact";
    std::string oohCrowdSound = "crowd";
    engine::Ref<engine::audio::AudioSource> bonesCrackSC;  // made at start
    engine::Ref<engine::audio::AudioSource> hitSC;
    engine::Ref<engine::audio::AudioSource> oohCrowdSC;
    int totalAmount = 0;  // "TotalAmount" as it stood at start
    int Prize = 0;        // "Prize" as it stood at start
    bool isComplete = false;

    // A wheel or the rider's body has crossed the finish line in this run: no crash starts a fail
    // check, and no respawn replaces the bike whose completion is on its way.
    static bool levelFinished();

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The fail check: the crashed bike goes 2 s later (CheckRe).
    void checkFailCondition();
    void CheckReload();
    void CheckRe();
    // The finish on the rider's side, once: the bike brakes, the dashboard goes.
    void LateShow();
    engine::Sequence completeRoutine();
    // "TotalAmount" := its value at start + Prize + 50.
    void Unlock();

    // For scene controls and animation events: the fail panel 2 s later; the level again 2 s later;
    // the complete panel with the money total filled in at once.
    void LateFail();
    void LateFa();
    void LateReload();
    void LateRe();
    void LateSh();

private:
    void crashRule();
    // The controller on this object or its nearest ancestor; throws when there is none.
    Motorcycle_Controller& ownBike();
    // The rider's body never reacts to its own bike: every other collider of the bike is ignored.
    void ignoreOwnBike();
    void attempt(const char* name, const std::function<void()>& body);

    engine::Ref<engine::GameObject> doomed_;  // the bike the fail check removes
};

}  // namespace game
