/*
 * Reads the stored bike and level and replaces a value outside the scene's list with the first
 * entry. Both go through storedEntry, bikes counted from 0 and levels from 1.
 */
#include "game/flow/StoredChoice.h"

#include "game/flow/SettingsKeys.h"

namespace game {

namespace {

int storedEntry(engine::Engine& engine, const char* key, int first, int count, const std::string& who,
                const std::string& list, const char* noun) {
    const int stored = settings(engine).getInt(key);
    // With first 1 and count 5, 1 to 5 pass and 0 or 6 falls back; with count 0 nothing passes.
    if (stored >= first && stored < first + count) return stored;
    engine.log.line(who + ": \"" + key + "\" is " + std::to_string(stored) + " but " + list + " holds " +
                    std::to_string(count) + " " + noun + "s; " + noun + " " + std::to_string(first) +
                    " is used instead");
    return first;
}

}  // namespace

int storedBikeIndex(engine::Engine& engine, int bikeCount, const std::string& who, const std::string& list) {
    return storedEntry(engine, keys::kCurrentPlayer, 0, bikeCount, who, list, "bike");
}

int storedLevelNumber(engine::Engine& engine, int levelCount, const std::string& who, const std::string& list) {
    return storedEntry(engine, keys::kLevelNumber, 1, levelCount, who, list, "level");
}

}  // namespace game
