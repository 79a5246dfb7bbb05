#pragma once
// Where the game keeps its files and finds its content.
#include <string>

namespace app {

// $XDG_DATA_HOME/tiltline, else ~/.local/share/tiltline.
std::string defaultDataDir();
// Makes sure `dir` exists and may be written; throws with what to do when it cannot.
void prepareDataDir(const std::string& dir);
// The content folder: $TILTLINE_ASSETS, else the installed one (share/tiltline beside the folder
// the program is installed in), else assets/ beside the program, else the source tree's. Throws
// when none is there.
std::string assetsDir();

}  // namespace app
