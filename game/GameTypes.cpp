#include "game/GameTypes.h"

#include "game/bike/BikeTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/ScreenAwake.h"
#include "game/flow/splashLoading.h"

namespace game {

void registerTypes(engine::Engine& engine) {
    engine.layers.add("Motorcycle");
    engine.layers.add("Ragdoll");

    using engine::TypeRegistry;
    auto& analytics = engine.types.add<ANALYTICS>();
    TypeRegistry::method(analytics, "levelStartAnalytics", &ANALYTICS::levelStartAnalytics);
    TypeRegistry::method(analytics, "levelCompleteAnalytics", &ANALYTICS::levelCompleteAnalytics);
    TypeRegistry::method(analytics, "levelFailAnalytics", &ANALYTICS::levelFailAnalytics);
    auto& splash = engine.types.add<splashLoading>();
    TypeRegistry::method(splash, "loadScene", &splashLoading::loadScene);
    engine.types.add<ScreenAwake>();
    registerCameraTypes(engine);
    registerBikeTypes(engine);
}

}  // namespace game
