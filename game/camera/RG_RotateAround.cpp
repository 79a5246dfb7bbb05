#include "game/camera/RG_RotateAround.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/GuiEvent.h"

namespace game {

namespace {
constexpr float kDragScale = 0.02f;       // degrees per pixel per unit of speed
constexpr float kShortestRelease = 5;      // pixels on either axis under which a release ends the drag
constexpr float kCountingRate = 0.02f;     // seconds between StartCounting calls
constexpr float kDragAfterRelease = 0.01f; // seconds the drag outlives a long release
constexpr const char* kCounting = "StartCounting";

bool isDown(const engine::input::Touch& t) { return t.phase != engine::input::Touch::Phase::Ended; }

int touchesDown(const engine::input::Input* input) {
    if (!input) return 0;
    const auto& touches = input->touches();
    return static_cast<int>(std::count_if(touches.begin(), touches.end(), isDown));
}
}  // namespace

void RG_RotateAround::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("distance", distance);
    v.field("xSpeed", xSpeed);
    v.field("ySpeed", ySpeed);
    v.field("yMinLimit", yMinLimit);
    v.field("yMaxLimit", yMaxLimit);
    v.field("rotationSpeed", rotationSpeed);
    v.field("touchInput", touchInput);
}

engine::input::Input* RG_RotateAround::input() const { return engine().system<engine::input::Input>(); }

float RG_RotateAround::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void RG_RotateAround::orbit() {
    // Pitch about the right axis, then yaw about the world's vertical axis, no roll.
    rotation = engine::fromEuler(y, x, 0);
    position = target->transform().position() + rotation * glm::vec3(0, 0, -distance);
}

void RG_RotateAround::start() {
    isDrag = false;
    isMove = false;
    // The start angles stay as the orientation reports them, 0..360: a camera tilted 10 degrees
    // up starts at a pitch of 350, which the first clamp takes to yMaxLimit.
    const glm::vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = gameObject().getComponent<engine::RigidBody>()) body->setFreezeRotation(true);
    if (!target) return;
    orbit();
    transform().setPose(position, rotation);
}

void RG_RotateAround::endDragOnSecondFinger() const {
    if (touchInput && touchesDown(input()) >= 2) isDrag = false;
}

void RG_RotateAround::update() { endDragOnSecondFinger(); }

void RG_RotateAround::onGUI(engine::GuiEvent& event) {
    endDragOnSecondFinger();
    // The event carries the position of the finger (or the mouse) that makes the GUI events, as it
    // was at that press or release.
    const glm::vec3 at(event.position, 0);
    switch (event.type) {
    case engine::GuiEvent::Type::Press:
        mouseDownPosition = at;
        break;
    case engine::GuiEvent::Type::Drag:
        cancelInvoke(kCounting);
        counter = 0;
        isDrag = true;
        break;
    case engine::GuiEvent::Type::Release:
        mouseUpPosition = at;
        xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
        yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
        if (xMouseMoved < kShortestRelease || yMouseMoved < kShortestRelease) isDrag = false;
        else invoke(kCounting, kCountingRate, kCountingRate);
        break;
    case engine::GuiEvent::Type::Repaint:
        break;
    }
}

void RG_RotateAround::StartCounting() {
    counter += engine().time.deltaTime;
    if (counter > kDragAfterRelease) isDrag = false;
}

void RG_RotateAround::lateUpdate() {
    if (!target) return;
    if (isMove && isDrag) {
        glm::vec2 moved{0};
        engine::input::Input* in = input();
        if (touchInput) {
            // A drag frame with no finger down leaves the camera where it is.
            if (touchesDown(in) == 0) return;
            moved = std::find_if(in->touches().begin(), in->touches().end(), isDown)->deltaPosition;
        } else if (in) {
            moved = {in->axis("Mouse X"), in->axis("Mouse Y")};
        }
        x += moved.x * xSpeed * kDragScale;
        y -= moved.y * ySpeed * kDragScale;  // moving up lowers the pitch
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        orbit();
        transform().setPose(position, rotation);
        return;
    }
    x += rotationSpeed * engine().time.deltaTime * xSpeed * kDragScale;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    orbit();
    // Turning by itself the camera keeps its height; its horizontal place follows the target.
    const float keptHeight = transform().position().y;
    transform().setPose({position.x, keptHeight, position.z}, rotation);
}

void RG_RotateAround::touchEntr() { isMove = true; }
void RG_RotateAround::touchLeft() { isMove = false; }

}  // namespace game
