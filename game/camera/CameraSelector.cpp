/*
 * Keeps two indices, one into the cameras and one into the targets, and pushes a change of either
 * out to the scene: objects are switched active or inactive, or the chosen target is written into
 * the follow components. start wraps the indices the scene gave before they subscript a list.
 * After that update turns key presses into steps, and onGUI reads the same indices for its label.
 */
#include "game/camera/CameraSelector.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/GuiEvent.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraFollow2D.h"

namespace game {

namespace {
// `index` brought into 0..size−1 (0 for an empty list).
int wrapIndex(int index, std::size_t size) {
    // An empty list would otherwise mean a modulo by zero below.
    if (size == 0) return 0;
    const int n = static_cast<int>(size);
    // The remainder keeps the sign of `index`, hence the second round: with n = 3, −1 gives −1,
    // then 2, while 3 gives 0.
    return ((index % n) + n) % n;
}

// The name of the object a node belongs to ("Bike" for "Bike/Body").
std::string ownerName(const engine::Ref<engine::GameObject>& ref) {
    return ref ? ref->transform().root().gameObject().name() : "nothing";
}
}  // namespace

void CameraSelector::fields(engine::FieldVisitor& v) {
    v.field("cameras", cameras);
    v.field("targets", targets);
    v.field("nextCameraKey", nextCameraKey);
    v.field("nextTargetKey", nextTargetKey);
    v.field("camera", camera);
    v.field("target", target);
}

void CameraSelector::start() {
    camera = wrapIndex(camera, cameras.size());
    target = wrapIndex(target, targets.size());
    showCamera();
    aimFollowers();
}

void CameraSelector::update() {
    if (pressed(nextCameraKey, cameraKeyDown_)) nextCamera();
    if (pressed(nextTargetKey, targetKeyDown_)) nextTarget();
}

// `wasDown` is the key's state from the previous call, so a held key counts once until it is
// released. Without an input system the key reads as up.
bool CameraSelector::pressed(const std::string& key, bool& wasDown) {
    const auto* input = engine().system<engine::input::Input>();
    const bool down = input && input->key(key);
    const bool went = down && !wasDown;
    wasDown = down;
    return went;
}

void CameraSelector::nextCamera() {
    camera = wrapIndex(camera + 1, cameras.size());
    showCamera();
}

void CameraSelector::nextTarget() {
    target = wrapIndex(target + 1, targets.size());
    aimFollowers();
}

void CameraSelector::showCamera() {
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i]) cameras[i]->setActive(static_cast<int>(i) == camera);
}

void CameraSelector::aimFollowers() {
    // With no targets listed the cameras keep the ones they have, and the subscript below stays in
    // range.
    if (targets.empty()) return;
    const engine::Ref<engine::GameObject>& chosen = targets[static_cast<std::size_t>(target)];
    // Switched-off cameras are aimed as well, so a later nextCamera shows one that already follows
    // the chosen target.
    for (const auto& cam : cameras) {
        if (!cam) continue;
        if (auto* follow = cam->getComponent<CameraFollow>()) follow->target = chosen;
        if (auto* follow = cam->getComponent<CameraFollow2D>()) follow->target = chosen;
    }
}

void CameraSelector::onGUI(engine::GuiEvent& event) {
    if (event.type != engine::GuiEvent::Type::Repaint || cameras.empty()) return;
    const auto* input = engine().system<engine::input::Input>();
    const float bottom = input ? static_cast<float>(input->screenSize().y) : 720.0f;
    std::string text = "camera: " + (cameras[static_cast<std::size_t>(camera)] ? cameras[static_cast<std::size_t>(camera)]->name() : "none") + " (" + nextCameraKey + ")";
    if (!targets.empty())
        text += "   follow cameras on: " + ownerName(targets[static_cast<std::size_t>(target)]) + " (" + nextTargetKey + ")";
    event.label({16, bottom - 44, 900, 28}, text);
}

}  // namespace game
