/*
 * Turns a fall into a crash and a delayed respawn: onTriggerEnter flags the crash, shows the fade
 * and schedules reSpawn, which asks the level manager for the new bike. An earlier crash skips
 * just the fail check, so a rider already wrecked is still brought back.
 */
#include "game/level/failcube.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/level/BodyTrigger.h"
#include "game/level/LevelManager.h"

namespace game {

void failcube::fields(engine::FieldVisitor& v) {
    v.field("fadepanel", fadepanel);
    v.field("failsound", failsound);
}

void failcube::start() {
    engine::GameObject* panel = engine().world.find("FadePanel");
    fadepanel = panel ? panel->ref() : nullptr;
}

// A missing panel or first child is passed over without an error.
void failcube::showFade(bool on) {
    engine::GameObject* panel = fadepanel.get();
    engine::Transform* fade = panel ? panel->transform().child(0) : nullptr;
    if (fade) fade->gameObject().setActive(on);
}

void failcube::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != "slack") return;
    if (!Motorcycle_Controller::crash) {
        Motorcycle_Controller::crash = true;
        if (!BodyTrigger::levelFinished())
            if (BodyTrigger* body = BodyTrigger::instance.get()) body->checkFailCondition();
    }
    // What the player sees and hears never stands in the way of the respawn.
    other.setEnabled(false);
    showFade(true);
    if (engine::GameObject* sound = failsound.get()) sound->setActive(true);
    invoke("reSpawn", kRespawnDelay);
}

void failcube::reSpawn() {
    if (!BodyTrigger::levelFinished()) showFade(false);  // past the finish, the fade is the finish's
    // Switched off again, so that the next fall's setActive(true) is a real change and starts the
    // sound anew.
    if (engine::GameObject* sound = failsound.get()) sound->setActive(false);
    if (LevelManager* level = LevelManager::instance.get()) level->respawnPlayer();
    else engine().log.line("failcube on " + gameObject().name() + ": no level manager to respawn the bike");
}

}  // namespace game
