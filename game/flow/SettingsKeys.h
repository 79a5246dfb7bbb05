#pragma once
// Every key the game keeps in the settings store, in one place. All values are 32-bit integers;
// a key never written reads as 0.
#include <string>

#include "engine/store/SettingsStore.h"

namespace game::keys {

inline constexpr const char* kLevelNumber = "levelNumber";    // level chosen / being played, 1-based
inline constexpr const char* kLevelPlayed = "LevelPlayed";    // highest level finished (levels up to it + 1 are open)
inline constexpr const char* kCoins = "coin_collect";         // the coin purse, spent in the garage
inline constexpr const char* kCurrentPlayer = "CurrentPlayer"; // bike chosen in the garage, 0-based
inline constexpr const char* kSound = "Sound";                // 1 sound on, 0 off
inline constexpr const char* kSfxSound = "SFXSound";          // effects switch; written, never read
inline constexpr const char* kTotalAmount = "TotalAmount";    // money total of the level-complete panel
inline constexpr const char* kPrize = "Prize";                // added to the money total at each finish
inline constexpr const char* kControl = "control";            // non-zero: tilt control preferred
inline constexpr const char* kGhost = "Ghost";                // 0: the best ride's ghost is hidden (shown when absent)

// The best finish time of `level` (1-based) in milliseconds: "BestTime" followed by the level in
// decimal ("BestTime3"). Absent until the level is first finished; written only when beaten.
std::string bestTime(int level);
// The best medal won on `level` (Medal: 1 bronze, 2 silver, 3 gold): "Medal" and the level
// ("Medal3"). Written with the best time; a medal once won stays.
std::string medal(int level);

// Ownership of the bike at 0-based index `bikeIndex`: "Player" followed by bikeIndex + 1 in
// decimal, no separator ("Player1" is the first bike).
std::string bikeOwned(int bikeIndex);

// The player's binding of one slot of an action (see assets/input/Controls.json), as a key or
// button code (engine::input::controlCode; 0 an empty slot): "Key_<action>_<slot>" for keys,
// "Pad_<action>_<slot>" for controller buttons, slots counted from 1 ("Key_throttle_2").
std::string binding(const std::string& action, bool gamepad, int slot);
// A sound channel's volume in percent, 0..100 (never written: 100): "Volume_<channel>".
inline constexpr const char* kVolumePrefix = "Volume_";
std::string volume(const std::string& channel);

}  // namespace game::keys

namespace game {

// The running game's settings store; throws when none is open (callers guard as they must).
engine::SettingsStore& settings(engine::Engine& engine);

}  // namespace game
