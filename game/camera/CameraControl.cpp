/*
 * Moves a follow camera to a set view and back by running small timed walks side by side. Each
 * move starts one walk for distance, one for height and one for the angle together with MinLeft;
 * they write different fields, so none waits for another. The way back uses the values saved on
 * the way in, so floatingBarrelCamera has to come first.
 */
#include "game/camera/CameraControl.h"

namespace game {

namespace {
// Distances run 0.2 past their target before they set it; heights stop 0.2 short of it.
constexpr float kWait = 0.01f;  // seconds between steps
// The sign of each step must match the direction its caller picks. Going from -5 to -7, distance
// takes about 22 steps of -0.1, to about -7.2, and is then set to -7.
constexpr StepRule kDistanceFar{-0.1f, 0.2f, kWait};
constexpr StepRule kDistanceNear{0.1f, 0.2f, kWait};
// Going from 1 to 3, height takes about 18 steps of 0.1, to about 2.8, and then jumps to 3.
constexpr StepRule kHeightFar{0.1f, -0.2f, kWait};
constexpr StepRule kHeightNear{-0.1f, -0.2f, kWait};
constexpr float kAngleStep = 0.6f;      // of secondValue, a step
constexpr float kWeightStep = 0.0001f;  // of MinLeft, a step

// The set view.
constexpr float kSetDistance = -7;
constexpr float kSetHeight = 3;
constexpr float kSetAngle = -35;
constexpr float kSetWeight = -0.01f;
constexpr float kOutWeight = 0.01f;
}  // namespace

void CameraControl::fields(engine::FieldVisitor& v) {
    v.field("_cam", _cam);
    v.field("defaultSecondValue", defaultSecondValue);
    v.field("defaultDistance", defaultDistance);
    v.field("defaultHeight", defaultHeight);
}

void CameraControl::awake() {
    _instance = engine::Ref<CameraControl>(std::static_pointer_cast<CameraControl>(shared_from_this()));
}

void CameraControl::start() {
    if (_cam) defaultDistance = _cam->distance;
}

void CameraControl::floatingBarrelCamera() {
    if (!_cam) return;
    // Saved before any walk starts, since the walks change these same fields. Calling this again
    // before the way back saves the moved view instead.
    defaultDistance = _cam->distance;
    defaultHeight = _cam->height;
    defaultSecondValue = _cam->secondValue;
    setCamDistance(kSetDistance);
    setCamheight(kSetHeight);
    startSequence(setFirstAngle(kSetAngle, kSetWeight));
}

void CameraControl::floatingBarrelCameraOut() {
    if (!_cam) return;
    setCamDistance(defaultDistance);
    setCamheight(defaultHeight);
    startSequence(setFirstAngleOut(defaultSecondValue, kOutWeight));
}

void CameraControl::setCamDistance(float value) {
    if (!_cam) return;
    startSequence(_cam->distance > value ? lerpDistanceFar(value) : lerpDistanceNear(value));
}

void CameraControl::setCamheight(float value) {
    if (!_cam) return;
    startSequence(_cam->height < value ? lerpHeightFar(value) : lerpHeightNear(value));
}

engine::Sequence CameraControl::lerpDistanceFar(float distance) { return walk(&SmoothFollow::distance, distance, kDistanceFar); }
engine::Sequence CameraControl::lerpDistanceNear(float distance) { return walk(&SmoothFollow::distance, distance, kDistanceNear); }
engine::Sequence CameraControl::lerpHeightFar(float height) { return walk(&SmoothFollow::height, height, kHeightFar); }
engine::Sequence CameraControl::lerpHeightNear(float height) { return walk(&SmoothFollow::height, height, kHeightNear); }

// One loop serves all four walks through a pointer to the field. The arguments are taken by value,
// so the coroutine keeps its own copies across the waits.
engine::Sequence CameraControl::walk(float SmoothFollow::*field, float target, StepRule rule) {
    while (SmoothFollow* cam = _cam.get()) {
        if (!keepsStepping(cam->*field, target, rule)) {
            cam->*field = target;
            co_return;
        }
        cam->*field += rule.step;
        co_await engine::waitSeconds(rule.wait);
    }
}

engine::Sequence CameraControl::setFirstAngle(float value, float value2) {
    while (SmoothFollow* cam = _cam.get()) {
        // From 0 to -35 takes 59 steps, the last reaching -35.4 before the exact value is set.
        // MinLeft falls only 0.0059 in that time, so from 0 it jumps the rest of the way to -0.01.
        if (!(cam->secondValue > value)) {
            cam->secondValue = value;
            cam->MinLeft = value2;
            co_return;
        }
        cam->secondValue -= kAngleStep;
        if (cam->MinLeft > value2) cam->MinLeft -= kWeightStep;
        co_await engine::waitSeconds(kWait);
    }
}

engine::Sequence CameraControl::setFirstAngleOut(float value, float value2) {
    while (SmoothFollow* cam = _cam.get()) {
        if (!(cam->secondValue < value)) {
            cam->secondValue = value;
            co_return;
        }
        cam->secondValue += kAngleStep;
        // value2 only stops the rise; where MinLeft ends depends on how many steps the angle
        // needed.
        if (cam->MinLeft < value2) cam->MinLeft += kWeightStep;
        co_await engine::waitSeconds(kWait);
    }
}

}  // namespace game
