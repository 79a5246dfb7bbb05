#include "app/Registration.h"

#include "game/GameTypes.h"

namespace app {

void registerTypes(engine::Engine& engine) {
    game::registerTypes(engine);
}

}  // namespace app
