/*
 * Runs one level: sets it up from the stored choices, then swaps in a fresh bike at each respawn.
 * start settles which bike and level entries are used, and later steps reuse those indices. A
 * press of the respawn button passes from checkRespawnCount through respawnPlayer to
 * respawnFunction, which builds a frozen copy that startPlayer lets go after the hold. awake has
 * to run before start, because the level number it reads picks the sky and fills the label.
 */
#include "game/level/LevelManager.h"

#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/camera/camSwitcher.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/GUIController.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"
#include "game/flow/StoredChoice.h"
#include "game/level/BodyTrigger.h"

namespace game {

namespace {

// Levels L and L + 5 share a sky.
constexpr std::array<int, 5> kSkyOfLevel = {0, 1, 2, 0, 1};

// The object of `list` at `index`, or null past its end.
engine::GameObject* entry(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
    // level_ is 0 before start, so track() asks for index −1 then and gets null instead of a read
    // outside the list.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// The main body of a bike: the rigid body on its child 5.
engine::RigidBody& mainBody(engine::GameObject& bike) {
    // Too few children and a child without a rigid body end in the same error, so a caller gets a
    // usable body or an exception.
    engine::Transform* part = bike.transform().child(LevelManager::kMainBodyChild);
    engine::RigidBody* body = part ? part->gameObject().getComponent<engine::RigidBody>() : nullptr;
    if (!body) throw std::runtime_error(bike.name() + " has no rigid body on its child 5 (a bike's main body)");
    return *body;
}

}  // namespace

// bike_, level_ and respawned_ are left out because start and the first respawn work them out
// during the run.
void LevelManager::fields(engine::FieldVisitor& v) {
    v.field("skyboxes", skyboxes);
    v.field("levelNumber", levelNumber);
    v.field("collisionCount", collisionCount);
    v.field("player", player);
    v.field("skiplvlpanel", skiplvlpanel);
    v.field("playerprefab", playerprefab);
    v.field("Controls", Controls);
    v.field("levels", levels);
    v.field("players", players);
    v.field("startPos", startPos);
    v.field("playersBody", playersBody);
    v.field("playersprefab", playersprefab);
    v.field("Lvl_num", Lvl_num);
    v.field("checkpointPos", checkpointPos);
    v.field("checkpointRotation", checkpointRotation);
    v.field("bikeInstance", bikeInstance);
}

void LevelManager::attempt(const char* name, const std::function<void()>& body) {
    attemptOperation(engine(), "LevelManager", name, body);
}

void LevelManager::awake() {
    // Set outside the attempt, so other scripts find this level run even when the steps below
    // fail.
    instance = engine::Ref<LevelManager>(std::static_pointer_cast<LevelManager>(shared_from_this()));
    attempt("awake", [&] {
        // The level number is read before the event log is asked for, so without a log only the
        // event is lost.
        levelNumber = settings(engine()).getInt(keys::kLevelNumber);
        need(ANALYTICS::instance, "event log").levelStartAnalytics();
    });
}

// The track, the marker and the bike follow the indices after the fallback, while the sky and the
// label follow levelNumber as stored. With 20 levels, a stored 25 rides track 1, shows 25 and
// keeps the scene's sky.
void LevelManager::start() {
    // A level starts at normal gravity, whatever the last run left (one that ended inside a
    // low-gravity zone). The time scale is left as it is: the skip offer, the one near-stop, is
    // modal and both its buttons put it back to 1 before they leave.
    freshRun();
    checkLevelStatus();

    bike_ = storedBikeIndex(engine(), static_cast<int>(players.size()), "LevelManager", "players");
    player = entry(players, bike_) ? entry(players, bike_)->ref() : nullptr;
    // A level counts only when it has both a track and a start marker: with 20 tracks and 18
    // markers, level 19 has no entry and falls back to level 1.
    const int levelCount = static_cast<int>(std::min(levels.size(), startPos.size()));
    level_ = storedLevelNumber(engine(), levelCount, "LevelManager", "levels");
    const int level = level_;
    playerprefab = entry(playersprefab, bike_) ? entry(playersprefab, bike_)->ref() : nullptr;

    attempt("start", [&] {
        // The bike is required first, so without one the track is not switched on either. The pose
        // is set before the bike is activated, so a bike that was off starts out at the marker.
        engine::GameObject& bike = need(player, "bike " + std::to_string(bike_) + " in players");
        if (engine::GameObject* marker = entry(startPos, level - 1)) {
            bike.transform().setPosition(marker->transform().position());
            bike.transform().setEulerAngles(marker->transform().eulerAngles());
        }
        if (engine::GameObject* track = entry(levels, level - 1)) track->setActive(true);
        bike.setActive(true);
        if (GUIController* hud = GUIController::instance.get()) hud->Bike1 = player;
    });
    // A separate attempt, so a missing bike does not cost the HUD its level number.
    attempt("start (level number)", [&] { need(Lvl_num, "Lvl_num label").text = std::to_string(levelNumber); });
}

// Level 8 gives (8 − 1) % 5 = 2 and so sky 2; level 20 gives 19 % 5 = 4 and so sky 1. The range
// check comes first because the remainder is unsigned and would turn level 0 into a valid entry.
int LevelManager::skyboxEntry(int level) {
    if (level < 1 || level > kLevelCount) return -1;
    return kSkyOfLevel[static_cast<std::size_t>((level - 1) % kSkyOfLevel.size())];
}

void LevelManager::checkLevelStatus() {
    attempt("checkLevelStatus", [&] {
        const int sky = skyboxEntry(levelNumber);
        // An unset or absent sky entry quietly keeps the scene's sky; only a missing
        // RenderSettings is logged as an error.
        if (sky < 0 || sky >= static_cast<int>(skyboxes.size()) || !skyboxes[static_cast<std::size_t>(sky)]) return;
        auto* look = engine().world.findComponent<engine::render::RenderSettings>();
        if (!look) throw std::runtime_error("the scene has no RenderSettings to hang the sky on");
        look->skybox = skyboxes[static_cast<std::size_t>(sky)];
    });
}

// Keeps copies of the values, so the zone may move or go afterwards without shifting the respawn
// point.
void LevelManager::saveCheckPoint(engine::Transform& zone) {
    checkpointPos = zone.position();
    checkpointRotation = zone.eulerAngles();
}

void LevelManager::freshRun() {
    // Gravity goes back before the HUD is looked up, so a scene without a HUD still gets it.
    if (auto* physics = engine().system<engine::PhysicsWorld>()) physics->setGravity(kNormalGravity);
    GUIController* hud = GUIController::instance.get();
    if (!hud) return;
    // A bike that went while inside a zone never heard it leave: what the zone changed goes back.
    hud->setControls = true;
    // A control lock dies with the bike it locked; its controls come back with the new one.
    hud->noControls = false;
    if (engine::GameObject* panel = hud->dashBoard_Panel.get()) panel->setActive(true);
}

// Both conditions are tested here and not in respawnFunction, so code that must respect them has
// to call this method.
void LevelManager::respawnPlayer() {
    if (BodyTrigger::levelFinished()) {
        engine().log.line("LevelManager.respawnPlayer ignored: the level is finished");
        return;
    }
    if (offersSkip()) {
        engine().log.line("LevelManager.respawnPlayer ignored: the skip-level offer shows");
        return;
    }
    attempt("respawnPlayer", [&] { respawnFunction(); });
}

void LevelManager::respawnFunction() {
    if (engine::GameObject* scenes = player.get()) scenes->setActive(false);
    // On the first respawn there is no earlier copy and the scene's bike is merely switched off;
    // from the second on, the previous copy is destroyed.
    if (engine::GameObject* previous = bikeInstance.get()) engine().world.destroy(*previous);
    engine::GameObject& prefab = need(playerprefab, "bike template " + std::to_string(bike_) + " in playersprefab");
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation at all.
    engine::GameObject& bike = engine().world.instantiate(prefab, checkpointPos, glm::quat(1, 0, 0, 0));
    bikeInstance = bike.ref();
    respawned_ = true;
    // The copy rides only once it is released.
    if (auto* controller = bike.getComponent<Motorcycle_Controller>()) controller->setEnabled(false);
    engine::RigidBody& body = mainBody(bike);
    // While kinematic, the main body is not moved by gravity or forces, so it hangs at the
    // checkpoint. startPlayer undoes this and the disabled controller together.
    body.setKinematic(true);
    if (GUIController* hud = GUIController::instance.get()) hud->Bike1 = bikeInstance;
    freshRun();
    camSwitcher& rig = need(camSwitcher::instance, "chase camera");
    // The target is changed before the cut, so the camera jumps to the new bike's main body and
    // not to the old target.
    rig.cameraTarget = body.gameObject().ref();
    rig.cutToTarget();
    // Each respawn hangs its full second, also when an earlier one is still waiting.
    cancelInvoke("startPlayer");
    // Respawning at 0 s and again at 0.6 s releases the bike at 1.6 s, because the first call is
    // cancelled. Both calls go by the name given in registerLevelTypes, so a rename has to be made
    // there too.
    invoke("startPlayer", kRespawnHold);
}

void LevelManager::startPlayer() {
    attempt("startPlayer", [&] {
        engine::GameObject& bike = need(bikeInstance, "respawned bike");
        mainBody(bike).setKinematic(false);
        if (auto* controller = bike.getComponent<Motorcycle_Controller>()) controller->setEnabled(true);
    });
}

// The panel's own active flag is the only record of the offer, so hiding the panel is what ends
// it. Without a panel there is no offer.
bool LevelManager::offersSkip() const {
    const engine::GameObject* panel = skiplvlpanel.get();
    return panel && panel->activeSelf();
}

void LevelManager::checkRespawnCount() {
    if (offersSkip() || BodyTrigger::levelFinished()) {
        engine().log.line("LevelManager.checkRespawnCount ignored: the skip-level offer shows or the level is finished");
        return;
    }
    // Holds the count before this press: 0 and 1 respawn, 2 makes the offer and sets the count
    // back to 0. It goes up outside the attempt, so a respawn that fails still counts.
    const int asked = collisionCount++;
    attempt("checkRespawnCount", [&] {
        if (asked == 0) {
            respawnPlayer();
            engine().log.line("1");
        } else if (asked == 1) {
            respawnPlayer();
            engine().time.timeScale = 1;
            engine().log.line("2");
        } else {
            // The panel is required before time is slowed, so a missing panel cannot leave the
            // player in near-stopped time with no button to press.
            need(skiplvlpanel, "skip-level panel").setActive(true);
            engine().log.line("3");
            engine().time.timeScale = kSkipOfferTimeScale;
            collisionCount = 0;
        }
    });
}

void LevelManager::skipLevel() {
    // Time is restored outside the attempt, so a missing panel or HUD cannot leave the game almost
    // stopped.
    engine().time.timeScale = 1;
    attempt("skipLevel", [&] {
        need(skiplvlpanel, "skip-level panel").setActive(false);
        GUIController& hud = need(GUIController::instance, "HUD");
        // As the complete panel's next button, but nothing counts as played; after the last level, the menu.
        if (settings(engine()).getInt(keys::kLevelNumber) >= GUIController::kLastLevel) hud.next();
        else hud.OnNextClick();
    });
}

void LevelManager::retryLevel() {
    engine().time.timeScale = 1;
    attempt("retryLevel", [&] {
        // The panel has to be hidden first, because respawnPlayer ignores calls while the offer
        // shows. This respawn does not raise collisionCount.
        need(skiplvlpanel, "skip-level panel").setActive(false);
        respawnPlayer();
    });
}

engine::GameObject* LevelManager::track() const { return entry(levels, level_ - 1); }

engine::GameObject* LevelManager::currentBike() const {
    if (engine::GameObject* bike = bikeInstance.get()) return bike;
    return respawned_ ? nullptr : player.get();  // a lost respawned bike never brings back the scene's
}

// The scene's bike has its body listed in playersBody, while a copy is searched by child index.
// Unlike mainBody this returns null instead of throwing, as RunTimer asks on each step until the
// bike moves.
engine::RigidBody* LevelManager::currentBody() const {
    engine::GameObject* bike = currentBike();
    if (!bike) return nullptr;
    if (bike == player.get()) {
        engine::GameObject* body = entry(playersBody, bike_);
        return body ? body->getComponent<engine::RigidBody>() : nullptr;
    }
    engine::Transform* part = bike->transform().child(kMainBodyChild);
    return part ? part->gameObject().getComponent<engine::RigidBody>() : nullptr;
}

}  // namespace game
