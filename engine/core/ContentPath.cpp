/*
 * Resolves a path by its words alone, without looking at the disk, and refuses one that ends up
 * outside the root.
 */
#include "engine/core/ContentPath.h"

#include <filesystem>

namespace engine {

std::optional<std::string> insideContent(const std::string& root, const std::string& from, const std::string& relative) {
    namespace fs = std::filesystem;
    const fs::path wanted(relative);
    if (relative.empty() || wanted.has_root_name() || wanted.has_root_directory()) return std::nullopt;
    std::error_code ec;
    const fs::path top = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), ec).lexically_normal();
    if (ec) return std::nullopt;
    const fs::path base = fs::absolute(from.empty() ? top : fs::path(from), ec);
    if (ec) return std::nullopt;
    const fs::path full = (base / wanted).lexically_normal();
    const fs::path within = full.lexically_relative(top);
    // With root /game and base /game/a, "../b.png" gives "b.png" and passes, while "../../x" gives
    // "../x" and is refused for its first part.
    if (within.empty() || *within.begin() == "..") return std::nullopt;
    return full.string();
}

}  // namespace engine
