/*
 * Lets a level file given by the player take the place of one of the game's levels, and checks it
 * first. The first two functions pair a place in the content with the file to read for it;
 * checkLevelFile() lists the problems, and refuseLevelFile() turns that list into one error.
 */
#include "app/LevelFile.h"

#include <filesystem>

#include "app/Registration.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Engine.h"

namespace app {

namespace fs = std::filesystem;

engine::content::StandIn levelStandIn(const std::string& assetsDir, int slot, const std::string& file) {
    // Slot 3 stands for levels/Level3.json in the content folder.
    return {(fs::path(assetsDir) / "levels" / ("Level" + std::to_string(slot) + ".json")).string(), file};
}

engine::content::StandIn validatedStandIn(const std::string& assetsDir, const std::string& file) {
    const fs::path path = fs::absolute(file);
    // A file already inside the content keeps its own place; one from elsewhere is treated as if
    // it lay in levels under its own name.
    if (engine::insideContent(assetsDir, path.parent_path().string(), path.filename().string())) return {path.string(), file};
    return {(fs::path(assetsDir) / "levels" / path.filename()).string(), file};
}

std::vector<std::string> checkLevelFile(const std::string& assetsDir, const engine::content::StandIn& standIn) {
    // Checked in an engine of its own, so nothing of it meets the game being set up.
    engine::Engine scratch;
    // Keeps the scratch engine's log lines out of the game's log.
    scratch.log.openFile("/dev/null");
    registerTypes(scratch);
    return engine::content::checkObjectFile(scratch.world, standIn.at, assetsDir, {standIn});
}

void refuseLevelFile(const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    std::string message = problems.front();
    // Three problems read as the first "(and 2 more problems after it)"; two give "1 more
    // problem".
    if (problems.size() > 1)
        message += " (and " + std::to_string(problems.size() - 1) + " more problem" + (problems.size() > 2 ? "s" : "") +
                   " after it)";
    throw engine::content::DataError(message);
}

}  // namespace app
