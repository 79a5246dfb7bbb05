/*
 * Chooses the folder for saved files, creates it on request, and finds the folder with the game's
 * content. Both searches go from the most explicit choice, an environment variable, to the most
 * general fallback. Failures end in exceptions whose text tells the player what to change.
 */
#include "app/DataDir.h"

#include <cstdlib>
#include <filesystem>

#include "app/ExitStatus.h"
#include "engine/core/Quote.h"

namespace app {

namespace fs = std::filesystem;

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tiltline").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "tiltline").string();
    return (fs::current_path() / "tiltline-data").string();
}

void prepareDataDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that already exists gives no error and passes.
    if (ec || !fs::is_directory(dir))
        throw BadInput("data directory " + engine::quoted(dir) + " cannot be made (" +
                       (ec ? ec.message() : "a file of that name is in the way") + "); pass another with --data-dir DIR");
}

std::string assetsDir() {
    if (const char* env = std::getenv("TILTLINE_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path programDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    std::string looked;
    for (const fs::path& dir : {programDir / TILTLINE_INSTALLED_ASSETS, programDir / "assets", fs::path(TILTLINE_ASSETS_DIR)}) {
        // The scenes subfolder marks a content folder. The error code keeps an unreadable
        // candidate from throwing, so the search moves on to the next.
        if (fs::is_directory(dir / "scenes", ec)) return dir.lexically_normal().string();
        if (!looked.empty()) looked += ", ";
        looked += dir.lexically_normal().string();
    }
    throw std::runtime_error("the game's content is not where it should be (looked in " + looked +
                             "); reinstall the game, or set TILTLINE_ASSETS to its folder");
}

}  // namespace app
