#pragma once
// A test stage's choice of camera: of the listed camera objects exactly one is switched on, and a
// key steps to the next; another key steps the simple follow cameras (CameraFollow, CameraFollow2D)
// on the list to the next of `targets`. A line at the bottom of the screen says what is chosen.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CameraSelector final : public engine::Behaviour {
    TILT_COMPONENT(CameraSelector)
public:
    std::vector<engine::Ref<engine::GameObject>> cameras;  // camera objects; one is on at a time
    std::vector<engine::Ref<engine::GameObject>> targets;  // what the simple follow cameras may follow
    std::string nextCameraKey = "C";  // key name, as engine/input reads it
    std::string nextTargetKey = "V";
    int camera = 0;  // index into cameras: the one switched on
    int target = 0;  // index into targets: the one followed

    void fields(engine::FieldVisitor& v) override;

    void start() override;
    void update() override;
    void onGUI(engine::GuiEvent& event) override;

    void nextCamera();
    void nextTarget();

private:
    void showCamera();
    void aimFollowers();
    // True on the frame `key` goes down.
    bool pressed(const std::string& key, bool& wasDown);

    bool cameraKeyDown_ = false;
    bool targetKeyDown_ = false;
};

}  // namespace game
