#pragma once
// The showroom's orbit camera: it circles its target at a fixed distance, facing it. While the
// player drags across the scene's drag area (touchEntr / touchLeft are its enter and leave
// handlers) the drag turns the camera around the target and tilts it within the pitch limits; at
// all other times the camera turns slowly by itself, keeping its height.
//
// The press, drag and release of a gesture come from the immediate-mode GUI events. A drag stays
// on after a release that moved at least 5 pixels on both axes until StartCounting, a repeating
// delayed call, has counted past 0.01 s; a shorter release, or a second finger, ends it at once.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::input {
class Input;
}

namespace game {

class RG_RotateAround final : public engine::Behaviour {
    TILT_COMPONENT(RG_RotateAround)
public:
    // Set in the scene; without a target the camera never moves.
    engine::Ref<engine::GameObject> target;  // the point orbited and looked at
    float distance = 0;       // world units: the orbit radius (set a positive one)
    float xSpeed = 0;         // yaw per pixel dragged, over 0.02; also scales the automatic turning
    float ySpeed = 0;         // pitch per pixel dragged, over 0.02
    float yMinLimit = 0;      // degrees: lowest pitch
    float yMaxLimit = 0;      // degrees: highest pitch
    float rotationSpeed = 0;  // automatic turning, as a multiple of xSpeed
    bool touchInput = false;  // the gesture is read from touches (touch screens) instead of the pointer

    // The gesture, shared by every orbit camera.
    static inline bool isDrag = false;

    // State, readable by tools and tests.
    float x = 0;  // degrees: yaw about the vertical axis, unbounded
    float y = 0;  // degrees: pitch about the camera's right axis; positive looks down
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float counter = 0;  // seconds counted by StartCounting since the last drag event
    glm::vec3 mouseUpPosition{0.0f};    // window pixels of the last release
    glm::vec3 mouseDownPosition{0.0f};  // window pixels of the last press
    float xMouseMoved = 0;  // pixels between the last press and release, along x
    float yMouseMoved = 0;  // along y
    bool isMove = false;    // the pointer is inside the drag area

    void fields(engine::FieldVisitor& v) override;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onGUI(engine::GuiEvent& event) override;

    void touchEntr();
    void touchLeft();
    void StartCounting();

    // Wraps `angle` (degrees) once toward −360..360, then clamps it to min..max.
    static float ClampAngle(float angle, float min, float max);

private:
    // rotation and position for the current x and y around the target.
    void orbit();
    void endDragOnSecondFinger() const;
    engine::input::Input* input() const;
};

}  // namespace game
