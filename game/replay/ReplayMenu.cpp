/*
 * Decides which levels offer a watch button and passes a press on to the shelf's player. Button i
 * stands for level i + 1 in every list here. start() asks the shelf once per button, so the
 * per-frame update() only reads the stored answers and touches no disk.
 */
#include "game/replay/ReplayMenu.h"

#include "engine/core/Engine.h"
#include "game/flow/SettingsKeys.h"
#include "game/replay/Ghost.h"
#include "game/replay/Shelf.h"

namespace game::replay {

void ReplayMenu::fields(engine::FieldVisitor& v) {
    v.field("watch", watch);
    v.field("levels", levels);
    v.field("ghostShown", ghostShown);
    v.field("ghostHidden", ghostHidden);
}

void ReplayMenu::start() {
    kept_.clear();
    for (std::size_t i = 0; i < watch.size(); ++i) kept_.push_back(Shelf::hasBest(static_cast<int>(i) + 1));
    update();
    showGhostSwitch();
}

void ReplayMenu::update() {
    for (std::size_t i = 0; i < watch.size(); ++i) {
        engine::GameObject* button = watch[i].get();
        const engine::GameObject* level = i < levels.size() ? levels[i].get() : nullptr;
        // A button with no matching level entry stays hidden. kept_ is sized in start(), so watch
        // must not grow after it.
        const bool shown = kept_[i] && level && level->activeSelf();
        if (button && button->activeSelf() != shown) button->setActive(shown);
    }
}

void ReplayMenu::watchLevel(int level) {
    if (watching_) return;  // one at a time: the first press is on its way
    if (!Shelf::watch || !Shelf::hasBest(level)) {
        engine().log.line("ReplayMenu.watchLevel ignored: no kept run of level " + std::to_string(level) + " to watch");
        return;
    }
    // Stays false when the replay cannot be played, so the player can press again.
    watching_ = Shelf::watch(Shelf::bestPath(level));
}

void ReplayMenu::ghostOn() {
    settings(engine()).setInt(keys::kGhost, 1);
    showGhostSwitch();
}

void ReplayMenu::ghostOff() {
    settings(engine()).setInt(keys::kGhost, 0);
    showGhostSwitch();
}

void ReplayMenu::showGhostSwitch() {
    const bool shown = Ghost::shown(engine());
    if (engine::GameObject* b = ghostShown.get()) b->setActive(shown);
    if (engine::GameObject* b = ghostHidden.get()) b->setActive(!shown);
}

}  // namespace game::replay
