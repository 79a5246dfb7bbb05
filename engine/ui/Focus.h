#pragma once
// What input can reach in a frame's layout, and the keyboard focus: keys and the gamepad move a
// visible focus between the buttons that can be reached, by direction on screen or in drawing
// order, and activate it.
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

class Button;

// The index of the first node input can reach: the topmost shown Modal, or 0 when none is shown.
std::size_t firstReachable(const std::vector<UiNode>& nodes);
// The nodes from firstReachable on.
std::vector<UiNode> reachableNodes(const std::vector<UiNode>& nodes);

// The buttons keys may focus among `reachable`: live, interactable and focusable, in drawing order.
// The pointers point into `reachable`, which must outlive them.
std::vector<const UiNode*> focusCandidates(const std::vector<UiNode>& reachable);

enum class FocusMove { Up, Down, Left, Right, Next };

// The candidate the focus moves to from `from` (null: none focused yet, which gives the first
// candidate). Directions pick the nearest button whose centre lies that way, favouring the one
// most in line; Next takes the following one in drawing order, wrapping. Returns `from` when
// nothing lies that way, null when there are no candidates.
Button* moveFocus(const Button* from, FocusMove move, const std::vector<const UiNode*>& candidates);

}  // namespace engine::ui
