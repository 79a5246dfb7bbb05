#pragma once
// Paths named inside content files (an include, a texture, a picture) may only reach files of the
// game's content folder: relative, and with no ".." that climbs out of it. The check is on the
// path's words, so a folder the game installs may still hold links of its own.
#include <optional>
#include <string>

namespace engine {

// `relative` taken from the folder `from` (itself inside `root`): the path to open when it stays
// inside `root`, nothing when it is absolute or leaves `root`. An empty `root` is the working folder.
std::optional<std::string> insideContent(const std::string& root, const std::string& from, const std::string& relative);

}  // namespace engine
