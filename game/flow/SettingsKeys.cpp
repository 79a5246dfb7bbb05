#include "game/flow/SettingsKeys.h"

#include <stdexcept>

namespace game::keys {

std::string bikeOwned(int bikeIndex) { return "Player" + std::to_string(bikeIndex + 1); }

std::string bestTime(int level) { return "BestTime" + std::to_string(level); }

std::string medal(int level) { return "Medal" + std::to_string(level); }

}  // namespace game::keys

namespace game {

engine::SettingsStore& settings(engine::Engine& engine) {
    auto* store = engine.system<engine::SettingsStore>();
    if (!store) throw std::runtime_error("no settings store is open");
    return *store;
}

}  // namespace game
