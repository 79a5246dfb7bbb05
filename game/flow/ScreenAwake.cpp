/*
 * Turns off the platform's sleep timeout and keeps one object alive across scene loads, remembered
 * in a static reference.
 */
#include "game/flow/ScreenAwake.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace game {

void ScreenAwake::awake() {
    auto* platform = engine().system<engine::Platform>();
    if (!platform) throw std::runtime_error("no platform layer to keep the screen awake");
    platform->setSleepTimeout(engine::Platform::kNeverSleep);
    // When the remembered object is gone, this one takes its place.
    if (kept_ && kept_.get() != &gameObject()) {
        engine().world.destroy(gameObject());
        return;
    }
    kept_ = gameObject().ref();
    gameObject().keepOnLoad();
}

}  // namespace game
