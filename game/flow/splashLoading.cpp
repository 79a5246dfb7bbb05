/*
 * Restores normal time scale, then runs loadScene by name after the splash delay.
 */
#include "game/flow/splashLoading.h"

#include "engine/core/Engine.h"

namespace game {

void splashLoading::start() {
    engine().time.timeScale = 1;
    invoke("loadScene", kDelay);
}

void splashLoading::loadScene() { engine().scenes.loadInBackground("MainMenu"); }

}  // namespace game
