#include "game/level/LevelManager.h"

#include <stdexcept>

#include "game/flow/SettingsKeys.h"

namespace game {

void LevelManager::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("bikeInstance", bikeInstance);
    v.field("Lvl_num", Lvl_num);
}

void LevelManager::awake() {
    instance = engine::Ref<LevelManager>(std::static_pointer_cast<LevelManager>(shared_from_this()));
}

void LevelManager::start() {
    engine::ui::Text* label = Lvl_num.get();
    if (!label) throw std::runtime_error("LevelManager needs its Lvl_num label");
    label->text = std::to_string(settings(engine()).getInt(keys::kLevelNumber));
}

engine::GameObject* LevelManager::currentBike() const {
    if (engine::GameObject* respawned = bikeInstance.get()) return respawned;
    return player.get();
}

}  // namespace game
