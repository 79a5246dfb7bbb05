#pragma once
// The splash scene's script: back to normal speed, and on to the main menu after 3.5 s.
#include "engine/core/Behaviour.h"

namespace game {

class splashLoading final : public engine::Behaviour {
    TILT_COMPONENT(splashLoading)
public:
    static constexpr float kDelay = 3.5f;  // seconds of the splash

    void start() override;
    void loadScene();
};

}  // namespace game
