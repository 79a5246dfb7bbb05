#include "game/level/LevelManager.h"

namespace game {

void LevelManager::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("bikeInstance", bikeInstance);
}

void LevelManager::awake() {
    instance = engine::Ref<LevelManager>(std::static_pointer_cast<LevelManager>(shared_from_this()));
}

engine::GameObject* LevelManager::currentBike() const {
    if (engine::GameObject* respawned = bikeInstance.get()) return respawned;
    return player.get();
}

}  // namespace game
