/*
 * Picks the bike and the node to follow at start, then places the current camera from `dist`,
 * `val` and `height` in each late update. The view operations do not move the camera themselves:
 * they start sequences that change `dist` and `val` over several frames, and the late update picks
 * up whatever values it finds. cutToTarget goes through the same placement with a time step of
 * zero.
 */
#include "game/camera/camSwitcher.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/StoredChoice.h"

namespace game {

namespace {
// The four walks: `dist` shrinks by 0.2 a step but grows by only 0.1; `val` moves 1.5 a step.
// Each runs 0.2 past its target before it sets the target.
constexpr StepRule kDistanceFar{-0.2f, 0.2f, 0.01f};
constexpr StepRule kDistanceNear{0.1f, 0.2f, 0.01f};
constexpr StepRule kValueFar{-1.5f, 0.2f, 0.001f};
constexpr StepRule kValueNear{1.5f, 0.2f, 0.001f};

constexpr float kFarDistance = 10;
constexpr float kNearDistance = 5;
constexpr float kViewBearing = 18.11f;

constexpr float kWidestView = 85;     // degrees
constexpr float kNarrowestView = 50;  // degrees
constexpr float kRestingView = 60;    // degrees
constexpr float kViewDrift = 10;      // degrees per second
constexpr float kHeightDamping = 2;   // per second
}  // namespace

void camSwitcher::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("players", players);
    v.field("val", val);
    v.field("backCamera", backCamera);
    v.field("cameraTarget", cameraTarget);
    v.field("currentCamera", currentCamera);
    v.field("dist", dist);
    v.field("height", height);
    v.field("counter", counter);
    v.field("targetChild", targetChild);
    v.field("sideCamera", sideCamera);
}

void camSwitcher::awake() {
    // shared_from_this needs a shared_ptr that already owns the component, so this cannot move
    // into a constructor.
    instance = engine::Ref<camSwitcher>(std::static_pointer_cast<camSwitcher>(shared_from_this()));
}

void camSwitcher::start() {
    // The same bike the level manager places: a stored number the list does not hold falls back to bike 0.
    const int index = storedBikeIndex(engine(), static_cast<int>(players.size()), "camSwitcher on " + gameObject().name(),
                                      "players");
    // With an empty list even index 0 fails this test, and the player becomes null instead of an
    // out-of-range read.
    player = index < static_cast<int>(players.size()) ? players[static_cast<std::size_t>(index)] : nullptr;
    // Replaces whatever the scene stored in `cameraTarget`; followedPart reads `player`, so the
    // player has to be chosen first.
    cameraTarget = followedPart();
    currentCamera = backCamera;
    if (auto* body = gameObject().getComponent<engine::RigidBody>()) body->setFreezeRotation(true);
}

// A missing child is logged and the bike itself is followed instead; a null player is passed on as
// null, which lateUpdate and cutToTarget check for.
engine::Ref<engine::GameObject> camSwitcher::followedPart() const {
    if (!player || targetChild < 0) return player;
    if (engine::Transform* part = player->transform().child(static_cast<std::size_t>(targetChild)))
        return part->gameObject().ref();
    engine().log.line("camSwitcher on " + gameObject().name() + ": " + player->name() + " has no child " +
                      std::to_string(targetChild) + "; the camera follows " + player->name() +
                      " itself. Set targetChild to the index of the bike's moving body, or -1.");
    return player;
}

float camSwitcher::guardFieldOfView(float degrees, float dt) {
    // Four tests in a row, each on the value the one before left: just under 60 the last two cancel.
    if (degrees > kWidestView) degrees = kWidestView;
    if (degrees < kNarrowestView) degrees = kNarrowestView;
    // The drift settles within one step of 60. With dt = 0.02 the step is 0.2: 60.1 falls to 59.9,
    // and from then on 59.9 rises to 60.1 and drops back in the same call.
    if (degrees < kRestingView) degrees += kViewDrift * dt;
    if (degrees > kRestingView) degrees -= kViewDrift * dt;
    return degrees;
}

void camSwitcher::lateUpdate() {
    // Comes before the early return, so the side camera gets its target even when the rig has no
    // back camera.
    if (SmoothFollow* side = sideCamera.get()) side->target = cameraTarget;
    if (!backCamera || !cameraTarget) return;
    const float dt = engine().time.deltaTime;
    backCamera->fieldOfView = guardFieldOfView(backCamera->fieldOfView, dt);
    if (currentCamera) follow(*currentCamera, cameraTarget->transform(), dt);
}

// The bearing is measured from world +z toward +x and the camera sits on the opposite side of the
// target: with `val` 90, `dist` 3 and a target at x = 10, it stands at x = 7 with the target's z.
void camSwitcher::follow(engine::render::Camera& camera, const engine::Transform& target, float dt) {
    engine::Transform& node = camera.transform();
    const glm::vec3 aim = target.position();
    const float wantedHeight = aim.y + height;
    const float newHeight = engine::lerp(node.position().y, wantedHeight, kHeightDamping * dt);
    const float bearing = glm::radians(val);
    const glm::vec3 offset(std::sin(bearing), 0, std::cos(bearing));
    glm::vec3 place = aim - dist * offset;
    // The offset is horizontal, so until here the place has the target's own height.
    place.y = newHeight;
    node.setPosition(place);
    // Aims from the position just set, so it has to follow setPosition.
    node.lookAt(aim, {0, 1, 0});
}

void camSwitcher::cutToTarget() {
    if (!currentCamera || !cameraTarget) return;
    engine::Transform& node = currentCamera->transform();
    glm::vec3 place = node.position();
    // The height is written first because follow with a zero time step keeps the height it finds.
    // x and z need no such help, as follow does not ease them.
    place.y = cameraTarget->transform().position().y + height;
    node.setPosition(place);
    follow(*currentCamera, cameraTarget->transform(), 0);
}

void camSwitcher::frontCam() {
    setCamDistance(kFarDistance);
    setCamValue(kViewBearing);
}

void camSwitcher::defaultCam() {
    setCamDistance(kNearDistance);
    setCamValue(kViewBearing);
}

void camSwitcher::ToggleCam() {
    // Counts even without a back camera, so the odd and even turns go on regardless.
    ++counter;
    if (!backCamera) return;
    if (counter % 2 != 0) {
        // Only the camera component is disabled; lateUpdate goes on placing its node, so it is in
        // position when switched on again.
        backCamera->setEnabled(false);
    } else {
        backCamera->setEnabled(true);
        currentCamera = backCamera;
    }
}

void camSwitcher::setCamDistance(float value) {
    // An equal value takes the upward walk: `dist` climbs from 5 to about 5.2, then is set back to
    // 5.
    startSequence(dist > value ? lerpDistanceFar(value) : lerpDistanceNear(value));
}

void camSwitcher::setCamValue(float value) {
    startSequence(val > value ? lerpValueFar(value) : lerpValueNear(value));
}

engine::Sequence camSwitcher::lerpDistanceFar(float distance) { return walk(&camSwitcher::dist, distance, kDistanceFar); }
engine::Sequence camSwitcher::lerpDistanceNear(float distance) { return walk(&camSwitcher::dist, distance, kDistanceNear); }
engine::Sequence camSwitcher::lerpValueFar(float distance) { return walk(&camSwitcher::val, distance, kValueFar); }
engine::Sequence camSwitcher::lerpValueNear(float distance) { return walk(&camSwitcher::val, distance, kValueNear); }

// The member pointer lets one coroutine serve both `dist` and `val`, reading the live field again
// after each wait. `rule` is taken by value so that it lives in the coroutine across the waits.
// Example: `val` going from 35 to 18.11 steps down by 1.5 while above 17.91, reaches 17 after 12
// steps and is then set to 18.11.
engine::Sequence camSwitcher::walk(float camSwitcher::*field, float target, StepRule rule) {
    while (keepsStepping(this->*field, target, rule)) {
        this->*field += rule.step;
        co_await engine::waitSeconds(rule.wait);
    }
    // Removes the overshoot, so the field ends on the target whatever the step size.
    this->*field = target;
}

}  // namespace game
