/*
 * Works out whether a component takes part in the world from its own flag and its owner's state,
 * and acts only when that answer changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const {
    return owner_ && owner_->world() ? owner_->world()->engine() : Engine::current();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refreshLive();
}

void Component::refreshLive() {
    const bool live = enabled_ && owner_ && owner_->inWorld() && owner_->activeInHierarchy();
    if (live == live_) return;
    // Stored before the calls below, so a refresh they trigger compares against the new state and
    // does not announce the same change twice.
    live_ = live;
    if (owner_) owner_->liveComponentChanged(live);
    if (isBehaviour() && owner_) {
        owner_->liveBehaviourChanged(live);
        if (live && !static_cast<Behaviour*>(this)->started()) owner_->world()->startPending();
    }
    if (live) onLive();
    else onDead();
}

}  // namespace engine
