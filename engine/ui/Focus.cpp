/*
 * Works out which buttons input can reach and where the keyboard focus goes next. The frame's
 * nodes are first cut to those from the topmost live Modal on, then filtered to usable buttons,
 * and moveFocus picks among these by position or order. Nothing is kept between calls, so the
 * caller holds the current focus and the nodes.
 */
#include "engine/ui/Focus.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

std::size_t firstReachable(const std::vector<UiNode>& nodes) {
    // Searched from the end, so with live modals at 3 and 7 the answer is 7.
    for (std::size_t i = nodes.size(); i-- > 0;)
        if (auto* m = nodes[i].object->getComponent<Modal>(); m && m->isLive()) return i;
    return 0;
}

std::vector<UiNode> reachableNodes(const std::vector<UiNode>& nodes) {
    return {nodes.begin() + static_cast<std::ptrdiff_t>(firstReachable(nodes)), nodes.end()};
}

std::vector<const UiNode*> focusCandidates(const std::vector<UiNode>& reachable) {
    std::vector<const UiNode*> out;
    // Taken by reference because the address of the element itself is handed out; a copy would
    // leave it dangling.
    for (const UiNode& n : reachable)
        if (auto* b = n.object->getComponent<Button>();
            b && b->isLive() && b->interactable && b->focusable && n.rect.z > 0 && n.rect.w > 0)
            out.push_back(&n);
    return out;
}

namespace {

Button* buttonOf(const UiNode* n) { return n ? n->object->getComponent<Button>() : nullptr; }

// Unit steps on screen, where y grows downwards. Next has no direction and is dealt with before
// this is called.
glm::vec2 way(FocusMove move) {
    switch (move) {
    case FocusMove::Up: return {0, -1};
    case FocusMove::Down: return {0, 1};
    case FocusMove::Left: return {-1, 0};
    case FocusMove::Right: return {1, 0};
    case FocusMove::Next: break;
    }
    return {0, 0};
}

}  // namespace

Button* moveFocus(const Button* from, FocusMove move, const std::vector<const UiNode*>& candidates) {
    if (candidates.empty()) return nullptr;
    const UiNode* current = nullptr;
    std::size_t at = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (buttonOf(candidates[i]) == from) current = candidates[at = i];
    // Also reached when the focused button has since dropped out of the candidates.
    if (!current) return buttonOf(candidates.front());
    if (move == FocusMove::Next) return buttonOf(candidates[(at + 1) % candidates.size()]);

    const glm::vec2 d = way(move);
    const glm::vec2 c = centre(current->rect);
    const UiNode* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const UiNode* n : candidates) {
        if (n == current) continue;
        const glm::vec2 off = centre(n->rect) - c;
        const float along = off.x * d.x + off.y * d.y;
        // Centres must differ by more than a pixel, so buttons in the same row are not above or
        // below one another.
        if (along <= 1) continue;  // not that way
        const float across = std::abs(off.x * d.y - off.y * d.x);
        // Buttons in line win over nearer ones off to the side.
        const float score = along + 2.5f * across;
        // Going right, a button 100 along and 0 across scores 100 and beats one 60 along and 30
        // across, at 135. On a tie the earlier drawn one stays.
        if (score < bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best ? buttonOf(best) : const_cast<Button*>(from);
}

}  // namespace engine::ui
