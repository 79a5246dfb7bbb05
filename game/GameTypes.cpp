#include "game/GameTypes.h"

#include "game/bike/BikeTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/level/LevelTypes.h"
#include "game/replay/Ghost.h"
#include "game/replay/ReplayMenu.h"

namespace game {

namespace {
// Every tag a script of the game compares with: the riding surface, the camera's target, the bike's
// fall-out collider, and the track's zones. A content file may use no other.
constexpr const char* kTags[] = {
    "Ground",      "Player",       "slack",      "Checkpoint",     "Finish",         "EndCube",
    "StopPlayer",  "Boost",        "Gravity",    "DefaultControl", "DisableControl", "HeliControl",
    "Anim",        "AnimTrigger",  "BlastTrigger", "FarCam",       "NearCam",        "Glass",
    "GlassDowm",   "GlassBreak",   "Breakable",  "BreakSudden",    "Coin",           "collectables",
    "DoNothing"};
}  // namespace

void registerTypes(engine::Engine& engine) {
    engine.layers.add("Motorcycle");
    engine.layers.add("Ragdoll");
    for (const char* tag : kTags) engine.tags.add(tag);

    registerFlowTypes(engine);
    registerCameraTypes(engine);
    registerBikeTypes(engine);
    registerLevelTypes(engine);
    engine.types.add<replay::Ghost>();
    auto& menu = engine.types.add<replay::ReplayMenu>();
    engine::TypeRegistry::method(menu, "watchLevel", &replay::ReplayMenu::watchLevel);
    engine::TypeRegistry::method(menu, "ghostOn", &replay::ReplayMenu::ghostOn);
    engine::TypeRegistry::method(menu, "ghostOff", &replay::ReplayMenu::ghostOff);
}

}  // namespace game
