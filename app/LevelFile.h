#pragma once
// A level file that is not one of the twenty, ridden through the level scene in the place of one of
// them: `tiltline --level-file FILE`. The file is read as if it stood among the game's levels
// (assets/levels/), so that it includes the shared base and places the zone and prop kits as they
// do, and nothing it names may reach outside the game's content; every message names the file
// itself and its line.
#include <string>
#include <vector>

#include "engine/content/SceneFile.h"

namespace app {

// The level file `file` standing in for level `slot`'s file (assets/levels/Level<slot>.json).
engine::content::StandIn levelStandIn(const std::string& assetsDir, int slot, const std::string& file);

// Where the content validator checks a level file: where it is when it is one of the game's content,
// else standing among the game's levels under its own name.
engine::content::StandIn validatedStandIn(const std::string& assetsDir, const std::string& file);

// The level file of `standIn`, checked as the game loads it standing there (what the content
// validator checks): the problems, each with the file, the line and what was expected; empty when
// it is sound.
std::vector<std::string> checkLevelFile(const std::string& assetsDir, const engine::content::StandIn& standIn);

// Throws one DataError, the first of `problems` (and how many more there are), if there is any.
void refuseLevelFile(const std::vector<std::string>& problems);

}  // namespace app
