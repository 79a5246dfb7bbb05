#pragma once
// Where finished runs are kept: the replays folder of the data directory. Per level, the fastest
// run ("level3-best.replay") and the last few runs ("level3-17.replay", numbered on), the older ones
// deleted, so the folder never grows past a few files a level. Every file is written whole to a
// temporary name and then renamed, so a crash never leaves half a replay under a kept name.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/replay/ReplayFile.h"

namespace game::replay {

class Shelf {
public:
    static constexpr int kRecentKept = 3;  // runs kept per level besides the best

    // The replays folder ("" = none: nothing is kept, no ghost rides).
    static inline std::string folder;

    // The game's numbers of levels and bikes, for checking files.
    static int levelCount();
    static int bikeCount();

    static std::string bestPath(int level);
    // Keeps a finished run: as the newest of the level's recent runs, and as its best when it is
    // faster than the best kept (or none can be read). Problems are logged; the game goes on.
    // Returns true when the run is the level's new best.
    static bool keep(const Replay& run, engine::Log& log);
    // The level's best run, when there is one that reads; a damaged one is logged.
    static std::optional<Replay> best(int level, engine::Log& log);
    static bool hasBest(int level);

    // Watching a replay from the menu: set by the program (it owns the frames and the input);
    // false when the file cannot be played (the player has been told).
    static inline std::function<bool(const std::string& path)> watch;
};

}  // namespace game::replay
