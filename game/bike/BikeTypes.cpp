/*
 * Adds the bike's component types to the engine and binds four methods of Motorcycle_Controller to
 * names.
 */
#include "game/bike/BikeTypes.h"

#include "game/bike/Bike_Controller.h"
#include "game/bike/GroundSensors.h"
#include "game/bike/Motorcycle_Controller.h"

namespace game {

void registerBikeTypes(engine::Engine& engine) {
    using engine::TypeRegistry;
    auto& bike = engine.types.add<Motorcycle_Controller>();
    // The string is the registered name, independent of the C++ one: renaming the function alone
    // does not change it.
    TypeRegistry::method(bike, "pauseBike", &Motorcycle_Controller::pauseBike);
    TypeRegistry::method(bike, "unPauseBike", &Motorcycle_Controller::unPauseBike);
    TypeRegistry::method(bike, "currentControl", &Motorcycle_Controller::currentControl);
    TypeRegistry::method(bike, "NormalEverything", &Motorcycle_Controller::NormalEverything);
    engine.types.add<FrontDetection>();
    engine.types.add<BackDetection>();
    engine.types.add<Bike_Controller>();
}

}  // namespace game
