/*
 * Fills the engine's type registry, first from the engine's layers and then from the game; Runtime
 * does this before it checks level files or registers scenes.
 */
#include "app/Registration.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

namespace app {

void registerTypes(engine::Engine& engine) {
    engine::registerPhysicsTypes(engine.types);
    engine::render::registerTypes(engine.types);
    engine::audio::registerTypes(engine.types);
    engine::ui::registerTypes(engine.types);
    game::registerTypes(engine);
}

}  // namespace app
