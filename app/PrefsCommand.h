#pragma once
// `tiltline prefs list | get KEY | set KEY VALUE`: the settings store from the shell.
#include <string>
#include <vector>

namespace app {

// Runs one prefs action on the store in `dataDir`; returns the exit code. Output goes to standard
// output, problems to standard error.
int runPrefs(const std::string& dataDir, const std::string& action, const std::vector<std::string>& args);

}  // namespace app
