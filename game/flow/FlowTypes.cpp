/*
 * Adds the flow scripts to the engine's type registry and ties method names to member functions.
 * registerFlowTypes is the entry point: it adds the event log, the splash and the types without
 * named methods itself, then leaves the HUD and the menu panels to two local helpers. types.add
 * comes first for each type, because the entry it returns is what the methods are attached to. The
 * names are plain strings, so the compiler does not notice when one no longer matches its user.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/ANALYTICS.h"
#include "game/flow/GUIController.h"
#include "game/flow/ControlsMenu.h"
#include "game/flow/GUIManager.h"
#include "game/flow/LevelRecord.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/VolumeMenu.h"
#include "game/flow/ScreenAwake.h"
#include "game/flow/splashLoading.h"

namespace game {

namespace {

// GUIController passes "loadRestartLevel" to both invoke and isInvoking, so that string has to
// stay the same here and there. The first four methods take the pressed state as a bool; the
// others take nothing.
void registerHud(engine::Engine& engine) {
    using engine::TypeRegistry;
    using H = GUIController;
    auto& hud = engine.types.add<H>();
    TypeRegistry::method(hud, "throttleEvent", &H::throttleEvent);
    TypeRegistry::method(hud, "breakEvent", &H::breakEvent);
    TypeRegistry::method(hud, "leftEvent", &H::leftEvent);
    TypeRegistry::method(hud, "rightEvent", &H::rightEvent);
    TypeRegistry::method(hud, "jump", &H::jump);
    TypeRegistry::method(hud, "showCompletePanel", &H::showCompletePanel);
    TypeRegistry::method(hud, "OnPauseClick", &H::OnPauseClick);
    TypeRegistry::method(hud, "OnResumeClick", &H::OnResumeClick);
    TypeRegistry::method(hud, "OnRestartClick", &H::OnRestartClick);
    TypeRegistry::method(hud, "OnNextClick", &H::OnNextClick);
    TypeRegistry::method(hud, "OnHomeClick", &H::OnHomeClick);
    TypeRegistry::method(hud, "restart", &H::restart);
    TypeRegistry::method(hud, "next", &H::next);
    TypeRegistry::method(hud, "stopPlayer", &H::stopPlayer);
    TypeRegistry::method(hud, "startPlayer", &H::startPlayer);
    TypeRegistry::method(hud, "loadRestartLevel", &H::loadRestartLevel);
}

// Covers the controls and volume panels as well as GUIManager. GUIManager invokes startSubMethod
// and closePurchaseWarning by name after a delay, so both need their entry even if no button uses
// them. Its loadScene has none, being started directly as a sequence.
void registerMenu(engine::Engine& engine) {
    using engine::TypeRegistry;
    using M = GUIManager;
    auto& menu = engine.types.add<M>();
    // One loop can register all of these because they share the type void (M::*)(). A method with
    // a parameter does not convert to that type and needs a line of its own.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (M::*)()>>{
             {"startSubMethod", &M::startSubMethod}, {"setSound", &M::setSound},
             {"soundOn", &M::soundOn},               {"soundOff", &M::soundOff},
             {"openSetting", &M::openSetting},       {"closeSetting", &M::closeSetting},
             {"play", &M::play},                     {"openBikePanel", &M::openBikePanel},
             {"closeBikePanel", &M::closeBikePanel}, {"nextBike", &M::nextBike},
             {"previousBike", &M::previousBike},     {"currentBikeStatus", &M::currentBikeStatus},
             {"showPrice", &M::showPrice},           {"purchaseBike", &M::purchaseBike},
             {"closePurchaseWarning", &M::closePurchaseWarning},
             {"selectBike", &M::selectBike},         {"openLevelPanel", &M::openLevelPanel},
             {"closeLevelPanel", &M::closeLevelPanel}, {"unlockLevels", &M::unlockLevels},
             {"rateUs", &M::rateUs},                 {"privacy", &M::privacy},
             {"moreGames", &M::moreGames},           {"quit", &M::quit},
             {"closeQuit", &M::closeQuit},           {"quitGame", &M::quitGame}})
        TypeRegistry::method(menu, name, fn);
    // Takes the level number, so it cannot stand in the table above.
    TypeRegistry::method(menu, "selectLevel", &M::selectLevel);

    using C = ControlsMenu;
    auto& controls = engine.types.add<C>();
    TypeRegistry::method(controls, "openControls", &C::openControls);
    TypeRegistry::method(controls, "closeControls", &C::closeControls);
    // Receives as its int the packed slot number that ControlsMenu::start puts on each slot
    // button.
    TypeRegistry::method(controls, "rebind", &C::rebind);
    TypeRegistry::method(controls, "cancelRebind", &C::cancelRebind);
    TypeRegistry::method(controls, "resetControls", &C::resetControls);
    using V = VolumeMenu;
    auto& volume = engine.types.add<V>();
    TypeRegistry::method(volume, "openVolume", &V::openVolume);
    TypeRegistry::method(volume, "closeVolume", &V::closeVolume);
    TypeRegistry::method(volume, "volumeDown", &V::volumeDown);
    TypeRegistry::method(volume, "volumeUp", &V::volumeUp);
}

}  // namespace

void registerFlowTypes(engine::Engine& engine) {
    using engine::TypeRegistry;
    auto& analytics = engine.types.add<ANALYTICS>();
    TypeRegistry::method(analytics, "levelStartAnalytics", &ANALYTICS::levelStartAnalytics);
    TypeRegistry::method(analytics, "levelCompleteAnalytics", &ANALYTICS::levelCompleteAnalytics);
    TypeRegistry::method(analytics, "levelFailAnalytics", &ANALYTICS::levelFailAnalytics);
    auto& splash = engine.types.add<splashLoading>();
    TypeRegistry::method(splash, "loadScene", &splashLoading::loadScene);
    // These three are added as types only, with no method to reach by name.
    engine.types.add<ScreenAwake>();
    engine.types.add<LevelRecord>();
    engine.types.add<PlayerSettings>();
    registerHud(engine);
    registerMenu(engine);
}

}  // namespace game
