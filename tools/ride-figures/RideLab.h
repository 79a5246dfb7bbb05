#pragma once
// A bike of the garage on a small proving ground, in-process and headless: the engine with physics,
// input and the UI, a ground to ride on (flat, a slope, or the test track), the HUD whose driving
// buttons the bike reads, and frames of 1/60 s with physics steps of 0.02 s, as the game runs.
// The manoeuvres (Manoeuvres.h) and the bike tests drive it; nothing here knows what is measured.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class Joint;
class RigidBody;
class Collider;
}  // namespace engine

namespace game {
class Motorcycle_Controller;
class GUIController;
}  // namespace game

namespace ridelab {

// Where the bike stands when the lab opens: a road from 500 units behind it, or the test track.
struct Ground {
    enum class Kind {
        Flat,       // 4000 units of level road
        Slope,      // the same falling by `degrees` toward +x, the bike standing on it
        Ramp,       // 150 units of level run-up, then a ramp rising at `degrees` to a lip 3 units up, then a drop
        Climb,      // 150 units of level run-up, then 60 units rising at `degrees`, then level road
        TestTrack,  // the game's test track
    } kind = Kind::Flat;
    float degrees = 0;
};

inline constexpr float kRunUp = 150;    // Ramp, Climb: level road before the rise, units
inline constexpr float kRampLip = 3;    // Ramp: how high the lip is, units
inline constexpr float kClimbLength = 60;  // Climb: length of the rise, units

// A rider joint and how far it is open.
struct JointGap {
    std::string name;  // "LowerArm_L/hand", "LowerArm_L/UpperArm_L", ...
    float gap = 0;     // units beyond what the joint allows
};

class RideLab {
public:
    static constexpr float kFrame = 1.0f / 60;

    // Bike template `bikeNumber` (1..5) from `assetsDir` on `ground`, standing at rest on it.
    RideLab(int bikeNumber, Ground ground, const std::string& assetsDir = defaultAssetsDir());
    ~RideLab();
    RideLab(const RideLab&) = delete;
    RideLab& operator=(const RideLab&) = delete;

    static std::string defaultAssetsDir();

    game::Motorcycle_Controller& bike() const { return *bike_; }
    game::GUIController& hud() const;
    engine::RigidBody& body() const;
    double time() const { return engine.time.time; }

    // One frame of the game; scripted input (play) that is due goes in at its start.
    void frame();
    // Frames until `seconds` more of game time have passed; `each` runs after every frame and may
    // return false to stop early.
    void run(double seconds, const std::function<bool()>& each = {});
    // Scripted input as a player gives it, from a file of the input-script format.
    void play(const std::string& scriptFile);

    // Lifts the whole bike so its lowest wheel is `height` above the flat ground, turned to `tilt`
    // degrees; only before the first frame.
    void placeInAir(float height, float tilt);
    // Every body of the bike and rider moves at `v`.
    void setVelocity(const glm::vec3& v);

    // Signed tilt, degrees in (−180, 180]: positive nose up.
    float tilt() const;
    float speed() const;  // the body's velocity along x
    // Every body of the bike (frame, forks, wheels) and of the rider.
    std::vector<engine::RigidBody*> bodies() const;
    std::vector<engine::RigidBody*> bikeParts() const;  // frame, forks and wheels
    // Every joint of the rider (hands, feet, hips and the rider's own), with how far each is open.
    std::vector<JointGap> riderJointGaps() const;
    // How far the deepest wheel is below the flat ground's surface (y = 0), ≥ 0.
    float wheelDepth() const;
    // The lowest point of any rider collider above the flat ground.
    float riderClearance() const;

    engine::Engine engine;
    engine::PhysicsWorld physics{engine};
    engine::input::Input input;
    engine::ui::UiSystem ui{engine, input};
    engine::SettingsStore store{engine.log};

private:
    game::Motorcycle_Controller* bike_ = nullptr;
};

}  // namespace ridelab
