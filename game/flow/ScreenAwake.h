#pragma once
// Keeps the screen from dimming while the game runs. The first one is kept across scene loads; a
// later one sets the timeout again and then removes itself.
#include "engine/core/Behaviour.h"

namespace game {

class ScreenAwake final : public engine::Behaviour {
    TILT_COMPONENT(ScreenAwake)
public:
    void awake() override;

private:
    static inline engine::Ref<engine::GameObject> kept_;
};

}  // namespace game
