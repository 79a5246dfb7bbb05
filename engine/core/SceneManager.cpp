#include "engine/core/SceneManager.h"

#include "engine/core/World.h"

namespace engine {

void SceneManager::add(const std::string& name, Builder build) { scenes_[name] = std::move(build); }

bool SceneManager::has(const std::string& name) const { return scenes_.count(name) != 0; }

std::vector<std::string> SceneManager::names() const {
    std::vector<std::string> out;
    for (const auto& [name, build] : scenes_) out.push_back(name);
    return out;
}

bool SceneManager::load(const std::string& name, Mode mode) {
    if (!has(name)) return false;
    // A later request replaces an earlier one that has not taken effect yet.
    pending_ = Request{name, -1, mode};
    return true;
}

bool SceneManager::applyDue(World& world, long long frame) {
    if (!pending_) return false;
    if (pending_->dueFrame < 0) {
        // The first frame start after the request: an immediate load happens now, a background
        // load lets the old scene run one frame more.
        pending_->dueFrame = pending_->mode == Mode::Immediate ? frame : frame + 1;
    }
    if (frame < pending_->dueFrame) return false;
    const std::string name = pending_->name;
    pending_.reset();
    world.unloadScene();
    current_ = name;
    scenes_.at(name)(world);
    return true;
}

}  // namespace engine
