#include "game/GameTypes.h"

#include "game/bike/BikeTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/flow/FlowTypes.h"

namespace game {

void registerTypes(engine::Engine& engine) {
    engine.layers.add("Motorcycle");
    engine.layers.add("Ragdoll");

    registerFlowTypes(engine);
    registerCameraTypes(engine);
    registerBikeTypes(engine);
}

}  // namespace game
