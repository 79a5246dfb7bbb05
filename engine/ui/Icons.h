#pragma once
// The game's built-in icons, drawn as shapes so they are sharp at any size: the driving buttons
// (throttle, brake, leanBack, leanForward, jump, pause), a checkpoint flag (flag) and a few for
// menus (play, restart, home, next, back, coin, lock, sound, mute, settings, star, games, privacy,
// quit, close, check).
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {
class Component;
}

namespace engine::ui {

class DrawList;

// Draws the icon fitted into the largest square centred in `box`; false for an unknown name.
bool drawIcon(DrawList& out, const std::string& name, const Rect& box, const glm::vec4& color,
              const Component* source = nullptr);
std::vector<std::string> iconNames();

}  // namespace engine::ui
