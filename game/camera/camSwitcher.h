#pragma once
// The chase camera of a level. Every late update it puts the camera on a horizontal circle of
// radius `dist` around the followed node, at the fixed world bearing `val` (the bike's heading
// plays no part), eases its height toward the target's height + `height`, and aims it at the
// target. It also holds the back camera's field of view between 50 and 85 degrees and drifts it
// back toward 60 at 10 degrees a second.
//
// The view operations frontCam and defaultCam walk `dist` and `val` to new values in small timed
// steps; ToggleCam switches the back camera off and on. Scene controls call them by name.
// The rig publishes itself as `instance`: the level manager sets `cameraTarget` after a respawn,
// and the fall-out zone reads `player`.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "game/camera/SmoothFollow.h"
#include "game/camera/StepWalk.h"

namespace game {

class camSwitcher final : public engine::Behaviour {
    TILT_COMPONENT(camSwitcher)
public:
    static inline engine::Ref<camSwitcher> instance;  // the most recently created rig

    engine::Ref<engine::GameObject> player;                // the bike chosen at start
    std::vector<engine::Ref<engine::GameObject>> players;  // one bike object per bike index
    float val = 35;                                        // degrees: bearing of the camera from the target
    engine::Ref<engine::render::Camera> backCamera;        // the chase camera
    engine::Ref<engine::GameObject> cameraTarget;          // followed and looked at; set at start
    engine::Ref<engine::render::Camera> currentCamera;     // the camera the late update moves
    float dist = 3;                                        // world units: horizontal distance to the target
    float height = 1;                                      // world units above the target the camera eases to
    int counter = 0;                                       // ToggleCam calls so far
    // Which node of the chosen bike the camera follows from start: −1 the bike object itself, or
    // the index of its child (a bike whose frame is a child body moves that child, not itself; the
    // level manager follows child 5 of a respawned bike).
    int targetChild = -1;
    // A side camera that follows what the rig follows, whichever bike that is (a set piece's,
    // CameraControl); it shows while the back camera is switched off (ToggleCam).
    engine::Ref<SmoothFollow> sideCamera;

    void fields(engine::FieldVisitor& v) override;

    void awake() override;
    void start() override;
    void lateUpdate() override;

    void frontCam();    // far view: dist 10, val 18.11
    void defaultCam();  // near view: dist 5, val 18.11
    void ToggleCam();   // back camera off on odd calls, on again on even ones
    // Puts the camera at once where it follows `cameraTarget` from, height included: a cut, for a
    // target that jumped (a bike rebuilt at a checkpoint) rather than a swoop from where it was.
    void cutToTarget();

    // Start the walk of `dist` (or `val`) toward `value`, down when above it, up otherwise.
    void setCamDistance(float value);
    void setCamValue(float value);

    // The walks themselves, one step a run.
    engine::Sequence lerpDistanceFar(float distance);
    engine::Sequence lerpDistanceNear(float distance);
    engine::Sequence lerpValueFar(float distance);
    engine::Sequence lerpValueNear(float distance);

    // The field-of-view guard of one frame of `dt` seconds (degrees in, degrees out).
    static float guardFieldOfView(float degrees, float dt);

private:
    engine::Sequence walk(float camSwitcher::*field, float target, StepRule rule);
    engine::Ref<engine::GameObject> followedPart() const;
    void follow(engine::render::Camera& camera, const engine::Transform& target, float dt);
};

}  // namespace game
