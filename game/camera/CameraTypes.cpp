/*
 * Adds the camera component types to the engine's type registry and binds some of their methods to
 * the strings they are called by. add returns the entry that TypeRegistry::method then extends, so
 * a type is added before its methods are bound. SmoothFollow and the two simple follow cameras are
 * added without methods. Renaming a C++ method leaves its string, and so the scenes that use it,
 * unaffected.
 */
#include "game/camera/CameraTypes.h"

#include "game/camera/CameraControl.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraFollow2D.h"
#include "game/camera/CameraSelector.h"
#include "game/camera/RG_RotateAround.h"
#include "game/camera/SmoothFollow.h"
#include "game/camera/camSwitcher.h"

namespace game {

void registerCameraTypes(engine::Engine& engine) {
    using engine::TypeRegistry;
    auto& chase = engine.types.add<camSwitcher>();
    TypeRegistry::method(chase, "frontCam", &camSwitcher::frontCam);
    TypeRegistry::method(chase, "defaultCam", &camSwitcher::defaultCam);
    TypeRegistry::method(chase, "ToggleCam", &camSwitcher::ToggleCam);

    engine.types.add<SmoothFollow>();
    auto& setPiece = engine.types.add<CameraControl>();
    TypeRegistry::method(setPiece, "floatingBarrelCamera", &CameraControl::floatingBarrelCamera);
    TypeRegistry::method(setPiece, "floatingBarrelCameraOut", &CameraControl::floatingBarrelCameraOut);

    engine.types.add<CameraFollow>();
    engine.types.add<CameraFollow2D>();

    auto& orbit = engine.types.add<RG_RotateAround>();
    TypeRegistry::method(orbit, "touchEntr", &RG_RotateAround::touchEntr);
    TypeRegistry::method(orbit, "touchLeft", &RG_RotateAround::touchLeft);
    // The string equals kCounting, the name RG_RotateAround hands to invoke and cancelInvoke.
    TypeRegistry::method(orbit, "StartCounting", &RG_RotateAround::StartCounting);

    auto& selector = engine.types.add<CameraSelector>();
    TypeRegistry::method(selector, "nextCamera", &CameraSelector::nextCamera);
    TypeRegistry::method(selector, "nextTarget", &CameraSelector::nextTarget);
}

}  // namespace game
