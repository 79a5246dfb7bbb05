#pragma once
// Libraries that print their troubles straight to the terminal (sound backends, display and GL
// drivers) are called with the process's standard error sent to the engine log instead, so a
// player sees the game's own one-line message and the details stay in the log.
#include <functional>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Runs `call` with file descriptor 2 sent to a temporary file, then writes every non-empty line
// that arrived there to `log`, each prefixed with `source` and ": ". What `call` throws is
// rethrown after the lines are logged. Without a temporary file, `call` simply runs.
void stderrToLog(Log& log, const std::string& source, const std::function<void()>& call);

}  // namespace engine
