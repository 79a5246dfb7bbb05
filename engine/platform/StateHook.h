#pragma once
// The game's state as JSON for whoever watches the running game from outside. In a browser the
// page reads it with Module.tiltlineState() (the web test does); on the desktop nothing asks, and
// --dump writes the same JSON at exit instead.
#include <functional>
#include <string>

namespace engine::platform {

void offerState(std::function<std::string()> json);

}  // namespace engine::platform
