/*
 * Builds the store's key names and finds the open store; readers and writers must share these
 * builders, since a changed spelling would orphan values already saved.
 */
#include "game/flow/SettingsKeys.h"

#include <stdexcept>

namespace game::keys {

// Index 0 gives "Player1", index 4 "Player5".
std::string bikeOwned(int bikeIndex) { return "Player" + std::to_string(bikeIndex + 1); }

std::string bestTime(int level) { return "BestTime" + std::to_string(level); }

std::string medal(int level) { return "Medal" + std::to_string(level); }

// The slot is used as given, so callers with 0-based slots add 1 first.
std::string binding(const std::string& action, bool gamepad, int slot) {
    return (gamepad ? "Pad_" : "Key_") + action + "_" + std::to_string(slot);
}

std::string volume(const std::string& channel) { return kVolumePrefix + channel; }

}  // namespace game::keys

namespace game {

engine::SettingsStore& settings(engine::Engine& engine) {
    auto* store = engine.system<engine::SettingsStore>();
    if (!store) throw std::runtime_error("no settings store is open");
    return *store;
}

}  // namespace game
