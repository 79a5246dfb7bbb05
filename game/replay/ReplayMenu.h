#pragma once
// The menu's side of kept runs: in the level list, a watch button on every open level that has a
// best run (it plays that run, then comes back to the menu), and in the settings panel the ghost's
// switch (the store's "Ghost": 1 shown, 0 hidden; shown until first switched).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game::replay {

class ReplayMenu final : public engine::Behaviour {
    TILT_COMPONENT(ReplayMenu)
public:
    std::vector<engine::Ref<engine::GameObject>> watch;   // watch buttons, level 1 first
    std::vector<engine::Ref<engine::GameObject>> levels;  // the level buttons: a watch button shows with its level's
    engine::Ref<engine::GameObject> ghostShown;   // the switch while the ghost is shown (it hides it)
    engine::Ref<engine::GameObject> ghostHidden;  // and while hidden

    void fields(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;

    void watchLevel(int level);  // the level's best run, watched
    void ghostOn();
    void ghostOff();

private:
    void showGhostSwitch();
    std::vector<bool> kept_;  // level i + 1 has a best run (read at start: the menu keeps none)
    bool watching_ = false;
};

}  // namespace game::replay
