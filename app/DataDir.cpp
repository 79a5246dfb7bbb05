#include "app/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace app {

namespace fs = std::filesystem;

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tiltline").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "tiltline").string();
    return (fs::current_path() / "tiltline-data").string();
}

void prepareDataDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw std::runtime_error("data directory " + dir + " cannot be made (" + ec.message() +
                                 "); pass another with --data-dir DIR");
}

std::string assetsDir() {
    if (const char* env = std::getenv("TILTLINE_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets")) return (exe.parent_path() / "assets").string();
    return TILTLINE_ASSETS_DIR;
}

}  // namespace app
