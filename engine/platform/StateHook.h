#pragma once
// What the running game shows of itself, as JSON, to whoever watches from outside. In a browser the
// page reads it by name with Module.tiltline(NAME) (the web test does: "state" is the JSON --dump
// writes); on the desktop nothing asks.
#include <functional>
#include <string>

namespace engine::platform {

void offerToPage(const std::string& name, std::function<std::string()> json);

}  // namespace engine::platform
