#pragma once
// The set-piece move of a SmoothFollow camera: floatingBarrelCamera walks it, in small timed
// steps, to a close side view (plane z −7, height 3, orientation y −35, MinLeft −0.01), and
// floatingBarrelCameraOut walks it back to the values saved when the move began. A level's zone or
// animation event calls them by name. The script publishes itself as `_instance`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/camera/SmoothFollow.h"
#include "game/camera/StepWalk.h"

namespace game {

class CameraControl final : public engine::Behaviour {
    TILT_COMPONENT(CameraControl)
public:
    static inline engine::Ref<CameraControl> _instance;  // the most recently created one

    engine::Ref<SmoothFollow> _cam;  // the camera it moves; without it the moves do nothing
    float defaultSecondValue = 0;    // _cam's secondValue saved by the last floatingBarrelCamera
    float defaultDistance = 0;       // _cam's distance saved at start and by the last floatingBarrelCamera
    float defaultHeight = 0;         // _cam's height saved by the last floatingBarrelCamera

    void fields(engine::FieldVisitor& v) override;

    void awake() override;
    void start() override;

    void floatingBarrelCamera();
    void floatingBarrelCameraOut();

    // Start the walk of _cam's distance (or height) toward `value`.
    void setCamDistance(float value);
    void setCamheight(float value);

    // The walks, one step a run; each reads _cam afresh at every run and ends when it is gone.
    engine::Sequence lerpDistanceFar(float distance);
    engine::Sequence lerpDistanceNear(float distance);
    engine::Sequence lerpHeightFar(float height);
    engine::Sequence lerpHeightNear(float height);
    // secondValue down to `value` in steps of 0.6, MinLeft down toward `value2`; both set at the end.
    engine::Sequence setFirstAngle(float value, float value2);
    // secondValue up to `value`, MinLeft up toward `value2`; only secondValue is set at the end.
    engine::Sequence setFirstAngleOut(float value, float value2);

private:
    engine::Sequence walk(float SmoothFollow::*field, float target, StepRule rule);
};

}  // namespace game
