#pragma once
// The in-level HUD: the driving buttons' state, which the bike reads every frame; the switches the
// track zones flip; the pause menu, the loading screen, and the level-complete and level-fail
// panels with the buttons that leave the level (restart, next, home).
//
// Every operation stops at its first failing step (a panel missing from the scene, no level run)
// and the game goes on; the steps before it stay done. The one exception is the completion, whose
// show steps are each tried on their own so that the coins and the progress are always written.
// One scene change at a time: restart, next and home do nothing while a load is on its way.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class GUIController final : public engine::Behaviour {
    TILT_COMPONENT(GUIController)
public:
    // The HUD of the running level: the most recently woken one.
    static inline engine::Ref<GUIController> instance;

    static constexpr int kCompletionCoins = 300;   // paid for every finished level
    static constexpr int kLastLevel = 20;          // the next-level button is hidden on it
    static constexpr float kReloadDelay = 3;       // seconds of the loading screen before a reload

    // Set in the scene.
    engine::Ref<engine::GameObject> dashBoard_Panel;     // the driving buttons
    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<engine::GameObject> loadingPanel;        // shown while a reload waits
    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> LevelCompleteSound;  // plays the jingle when switched on
    engine::Ref<engine::GameObject> nextbtn;             // the complete panel's next-level button
    engine::Ref<engine::GameObject> LevelFailPanel;
    engine::Ref<engine::GameObject> hidePanel;           // shown with the complete panel by the rider's finish
    engine::Ref<engine::ui::Text> WinAmount;             // the complete panel's coins won
    engine::Ref<engine::ui::Text> totalCoinsTxt;         // the complete panel's coin balance
    engine::Ref<engine::GameObject> Camera;              // the camera the track's camera zones animate
    engine::Ref<engine::GameObject> Bike1;               // the bike the jump button lifts

    // Held state of the driving buttons, kept until the bike reads it.
    bool isleftside = false;
    bool isRightside = false;
    bool isThrottleforward = false;
    bool isBrakebackward = false;
    bool setControls = false;  // on from start: the bike's assisted control (self-levelling, wheelie damping)
    bool noControls = false;   // a disable-control zone has taken the controls away
    bool isSfxSound = false;   // scene: track and crash sound effects play
    bool anim = false;         // scene: while on, the bike's control gate does not re-open control
    bool isBoost = false;      // scene: the throttle stays on after its button is released

    void fields(engine::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // Driving buttons: true on press, false on release.
    void throttleEvent(bool isPressed);
    void breakEvent(bool isPressed);
    void leftEvent(bool isPressed);
    void rightEvent(bool isPressed);
    // Lifts Bike1 when one of its wheels is on the ground; does nothing otherwise.
    void jump();

    // The level is finished: the bike leaves the simulation, the complete panel shows with its
    // jingle, 300 coins are paid, the level counts as played, and the completion is logged.
    void showCompletePanel();
    void OnPauseClick();    // pause menu on, bike off; time runs on at scale 1 (not while the skip offer shows)
    void OnResumeClick();   // pause menu off, bike on
    void OnRestartClick();  // loading screen, then this level again after 3 s
    void OnNextClick();     // the next level is stored at once, then as restart
    void OnHomeClick();     // on to the splash, and from there to the menu
    void restart();         // this level again, at once
    void next();            // the main menu, at once
    void stopPlayer();      // the bike being ridden off
    void startPlayer();     // time scale 1, the bike being ridden on
    void loadRestartLevel();

private:
    // Runs `body` as operation `name`: an error ends it, is logged, and the game goes on.
    bool attempt(const char* name, const std::function<void()>& body);
    // False (and logged) while a scene load is on its way.
    bool mayLeave(const char* name);
    // The bike being ridden on or off; throws when the level has none.
    void switchBike(bool on);
    void waitAndReload();
};

}  // namespace game
