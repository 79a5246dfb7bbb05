#pragma once
// Two trigger sensors at the front and back of a bike that keep a game-wide flag of touching
// ground-tagged objects. The flags start true and follow enter and exit without counting
// overlaps: leaving one ground object clears the flag even while another is still inside.
#include "engine/core/Behaviour.h"

namespace game {

class FrontDetection final : public engine::Behaviour {
    TILT_COMPONENT(FrontDetection)
public:
    static inline bool isFrontColliding = false;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

class BackDetection final : public engine::Behaviour {
    TILT_COMPONENT(BackDetection)
public:
    static inline bool isBackColliding = false;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace game
