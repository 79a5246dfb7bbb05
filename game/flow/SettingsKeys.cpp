#include "game/flow/SettingsKeys.h"

#include <stdexcept>

namespace game::keys {

std::string bikeOwned(int bikeIndex) { return "Player" + std::to_string(bikeIndex + 1); }

}  // namespace game::keys

namespace game {

engine::SettingsStore& settings(engine::Engine& engine) {
    auto* store = engine.system<engine::SettingsStore>();
    if (!store) throw std::runtime_error("no settings store is open");
    return *store;
}

}  // namespace game
