#pragma once
// One level run of the gameplay scene. At start it reads the chosen level and bike from the store,
// picks the level's sky, places the chosen bike's scene object at the level's start marker,
// switches on that level's track and the bike, and shows the level number on the HUD. During the
// run it keeps the last checkpoint a wheel entered and rebuilds the bike there when asked: from
// the bike's template, upright, frozen for a second, then released. Every third respawn asked for
// by the player offers to skip the level instead (near-stopped time, a modal panel whose two
// buttons skip to the next level or retry).
//
// The bike being ridden is the chosen scene bike until the first respawn and the latest
// respawned copy from then on; the HUD's Bike1 always points at it, so the jump button, pausing,
// the end block and the crash's removal act on the bike the player rides.
//
// A stored level or bike with no matching entry rides level 1 or bike 0 (with a log line); the
// sky follows the stored level as it is. Every operation stops at its first failing step with a
// log line and the game goes on.
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/Widgets.h"

namespace game {

class LevelManager final : public engine::Behaviour {
    TILT_COMPONENT(LevelManager)
public:
    // The level run of the scene: the most recently woken one.
    static inline engine::Ref<LevelManager> instance;

    static constexpr int kLevelCount = 20;
    static constexpr int kMainBodyChild = 5;        // the child of a bike that carries its main body
    static constexpr float kRespawnHold = 1;        // seconds a respawned bike hangs still
    static constexpr float kSkipOfferTimeScale = 0.00002f;  // time all but stands while the skip offer shows
    static constexpr glm::vec3 kNormalGravity{0, -9.8f, 0};

    std::vector<engine::Ref<engine::render::SkyMaterial>> skyboxes;  // entries 0, 1 and 2 are used
    int levelNumber = 0;     // the stored level, 1-based
    int collisionCount = 0;  // respawns asked for since the last skip offer
    engine::Ref<engine::GameObject> player;        // the chosen bike's scene object
    engine::Ref<engine::GameObject> skiplvlpanel;  // the skip-level offer
    engine::Ref<engine::GameObject> playerprefab;  // the chosen bike's template
    engine::Ref<engine::GameObject> Controls;      // the HUD's driving controls, hidden at the finish
    std::vector<engine::Ref<engine::GameObject>> levels;         // one track per level, index level − 1
    std::vector<engine::Ref<engine::GameObject>> players;        // one scene bike per bike number
    std::vector<engine::Ref<engine::GameObject>> startPos;       // one start marker per level
    std::vector<engine::Ref<engine::GameObject>> playersBody;    // the main body of each scene bike
    std::vector<engine::Ref<engine::GameObject>> playersprefab;  // one template per bike number
    engine::Ref<engine::ui::Text> Lvl_num;  // the HUD's level number
    glm::vec3 checkpointPos{0.0f};          // where a respawned bike appears
    glm::vec3 checkpointRotation{0.0f};     // the last checkpoint's Euler angles (a respawn stands upright)
    engine::Ref<engine::GameObject> bikeInstance;  // the bike built by the last respawn

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // The level's sky: levels 1 to 20 use entries 0, 1, 2, 0, 1 in turn; any other level keeps the scene's.
    void checkLevelStatus();
    // The skybox entry of `level`, or −1 for a level outside 1..20.
    static int skyboxEntry(int level);
    // Records the zone's world position and Euler angles as the respawn point.
    void saveCheckPoint(engine::Transform& zone);
    // Rebuilds the bike at the last checkpoint; an error is logged. Does nothing once the level is
    // finished (the completion is on its way) or while the skip offer shows.
    void respawnPlayer();
    void respawnFunction();
    // One second after a respawn: the new bike falls and rides.
    void startPlayer();
    // The respawn button: respawns twice, then offers to skip the level, and so on.
    void checkRespawnCount();
    // The skip offer's buttons: on to the next level (from level 20, the main menu), or respawn.
    void skipLevel();
    void retryLevel();

    // The level ridden, 1-based (the stored one, or 1 when it has no entry; 0 before start), and its track.
    int riddenLevel() const { return level_; }
    engine::GameObject* track() const;

    // The bike being ridden, and its main body; null once it is gone.
    engine::GameObject* currentBike() const;
    engine::RigidBody* currentBody() const;
    bool offersSkip() const;

private:
    // What a new bike starts with: normal gravity, assisted control, the driving buttons shown.
    void freshRun();
    void attempt(const char* name, const std::function<void()>& body);

    int bike_ = 0;            // the bike number ridden (after the fallback)
    int level_ = 0;           // the level ridden (after the fallback)
    bool respawned_ = false;  // the run goes on on template copies
};

}  // namespace game
