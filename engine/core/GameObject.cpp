#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    if (on) loadContent();
    active_ = on;
    if (!world_ || template_) return;
    world_->structureChanged();
    if (!on) world_->objectSwitchedOff(*this);
    refreshLiveBelow();
    if (on) world_->wake(*this);
}

void GameObject::loadContent() {
    if (!lazy_) return;
    const std::shared_ptr<LazyContent> content = std::move(lazy_);
    lazy_.reset();
    content->load(*this);
}

GameObject* settle(const std::shared_ptr<RefPending>& pending) {
    // A path may lead through several objects whose contents load later, each load handing the
    // reference on to the next.
    while (!pending->settled) {
        const std::shared_ptr<GameObject> holder = pending->holder.lock();
        if (!holder || !holder->contentPending()) break;
        holder->loadContent();
    }
    return pending->target.lock().get();
}

void GameObject::attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    components_.push_back(component);
    if (world_) world_->structureChanged();
    component->refreshLive();
    if (world_ && inWorld() && activeInHierarchy()) world_->wake(*this);
}

void GameObject::removeComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    auto keep = *it;  // alive until its last hook has run
    components_.erase(it);
    if (world_) world_->structureChanged();
    c->enabled_ = false;
    c->refreshLive();
}

Component* GameObject::findComponent(const std::string& typeName) const {
    for (const auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

void GameObject::liveComponentChanged(bool live) {
    liveComponents_ += live ? 1 : -1;
    if (world_) world_->structureChanged();
    // An object that gains its first live component or loses its last one joins or leaves the
    // world's list of objects taking part.
    if (world_ && liveComponents_ == (live ? 1 : 0)) world_->liveObjectsChanged();
}

void GameObject::liveBehaviourChanged(bool live) {
    liveBehaviours_ += live ? 1 : -1;
    if (world_ && liveBehaviours_ == (live ? 1 : 0)) world_->behavingObjectsChanged();
}

void GameObject::refreshLiveBelow() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
    for (Transform* child : transform_.children()) child->gameObject().refreshLiveBelow();
}

}  // namespace engine
