#pragma once
// A level's record on the level list, over its button: the medal held and the best time, as the
// store keeps them ("Medal<N>", "BestTime<N>"). Hidden until the level is first finished.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class LevelRecord final : public engine::Behaviour {
    TILT_COMPONENT(LevelRecord)
public:
    int level = 0;  // 1-based
    // Set in the scene: what shows for a medal held, and each medal's own look (bronze, silver, gold).
    engine::Ref<engine::GameObject> chip;
    std::vector<engine::Ref<engine::GameObject>> medals;
    engine::Ref<engine::ui::Text> best;

    void fields(engine::FieldVisitor& v) override;
    void start() override;
};

}  // namespace game
