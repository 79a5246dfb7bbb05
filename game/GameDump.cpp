#include "game/GameDump.h"

namespace game {

nlohmann::json dumpState(engine::Engine&) {
    return {{"bike", nullptr}, {"checkpoint", nullptr}};
}

}  // namespace game
