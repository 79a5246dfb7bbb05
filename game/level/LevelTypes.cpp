/*
 * Registers the level run's component types with the engine and ties their callable methods to
 * text names. Delayed calls find a method by that text, so a name here has to match the string
 * used at the call, such as the "startPlayer" that LevelManager passes to invoke.
 */
#include "game/level/LevelTypes.h"

#include <initializer_list>
#include <utility>

#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"
#include "game/level/MedalTimes.h"
#include "game/level/RunTimer.h"
#include "game/level/Triggers.h"
#include "game/level/failcube.h"

namespace game {

namespace {

// Callers name T themselves, which lets the braced list convert to pointers to T's methods. Only
// methods without arguments or a result fit the list.
template <class T>
void methods(engine::Engine& engine, std::initializer_list<std::pair<const char*, void (T::*)()>> list) {
    auto& info = engine.types.add<T>();
    for (auto [name, fn] : list) engine::TypeRegistry::method(info, name, fn);
}

}  // namespace

void registerLevelTypes(engine::Engine& engine) {
    using L = LevelManager;
    methods<L>(engine, {{"checkLevelStatus", &L::checkLevelStatus}, {"respawnPlayer", &L::respawnPlayer},
                        {"respawnFunction", &L::respawnFunction}, {"startPlayer", &L::startPlayer},
                        {"checkRespawnCount", &L::checkRespawnCount}, {"skipLevel", &L::skipLevel},
                        {"retryLevel", &L::retryLevel}});
    using W = Triggers;
    methods<W>(engine, {{"CalComp", &W::CalComp}, {"Stopplyers", &W::Stopplyers},
                        {"enableControls", &W::enableControls}, {"CheckReload", &W::CheckReload}});
    using B = BodyTrigger;
    methods<B>(engine, {{"checkFailCondition", &B::checkFailCondition}, {"CheckReload", &B::CheckReload},
                        {"CheckRe", &B::CheckRe}, {"LateShow", &B::LateShow}, {"Unlock", &B::Unlock},
                        {"LateFail", &B::LateFail}, {"LateFa", &B::LateFa}, {"LateReload", &B::LateReload},
                        {"LateRe", &B::LateRe}, {"LateSh", &B::LateSh}});
    methods<failcube>(engine, {{"reSpawn", &failcube::reSpawn}});
    // These two are added without method names, so nothing on them can be called by name.
    engine.types.add<RunTimer>();
    engine.types.add<MedalTimes>();
}

}  // namespace game
