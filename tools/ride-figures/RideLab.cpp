/*
 * Writes a scene as JSON text, loads it through the engine's scene loader and steps the engine
 * frame by frame, so that a bike can be driven and measured in-process. The proving grounds are
 * assembled from box pieces; the test track is the game's scene file with its bike's include path
 * swapped. The controller's flags and the HUD instance are static, so they are reset at both ends
 * of a lab's life and two labs must not be alive at once. The measurements read the bike's bodies,
 * joints and colliders as the last frame left them.
 */
#include "tools/ride-figures/RideLab.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/DataDir.h"
#include "app/Registration.h"
#include "engine/content/SceneFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/flow/GUIController.h"

namespace ridelab {

using engine::GameObject;
using engine::RigidBody;
using game::GUIController;
using game::Motorcycle_Controller;
using Json = nlohmann::json;

namespace {

// The game-wide bike flags as a fresh game starts with them.
void resetGameFlags() {
    Motorcycle_Controller::instance.reset();
    Motorcycle_Controller::crash = false;
    Motorcycle_Controller::crashed = false;
    Motorcycle_Controller::isControllable = true;
    Motorcycle_Controller::score = 0;
    GUIController::instance.reset();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot read the file");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first occurrence only and throws when there is none, so an edited scene file stops
// the run instead of quietly being ridden with its own bike.
void replaceOnce(std::string& text, const std::string& what, const std::string& with, const std::string& file) {
    const auto at = text.find(what);
    if (at == std::string::npos) throw std::runtime_error(file + " no longer holds " + what);
    text.replace(at, what.size(), with);
}

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

// A road of straight pieces laid end to end, each `length` units rising at `degrees` toward +x.
struct Piece {
    float length, degrees;
};

// A proving ground: a road of boxes at most 200 units long (as a level lays its track; one box
// thousands of units long is less exact in Bullet) whose top runs along `pieces` from 500 units
// behind the origin, level with it, or falling by `startDegrees`; a floor far below to catch a bike
// off the end; the HUD; and the bike standing on the road at the origin.
std::string provingGround(const std::string& bikeFile, float startDegrees, const std::vector<Piece>& pieces) {
    constexpr float kBox = 200;
    Json objects = Json::array();
    // Turning the start point about the origin keeps the road's top passing through the origin: at
    // −5° the road begins near (−498.1, 43.6), and 500 units further on it reaches (0, 0).
    glm::vec3 at = engine::fromEuler(0, 0, startDegrees) * glm::vec3(-500, 0, 0);
    for (const Piece& p : pieces) {
        const glm::quat turn = engine::fromEuler(0, 0, p.degrees);
        // Rounding up keeps each box within kBox: 650 units make 4 boxes of 162.5 units.
        const int boxes = static_cast<int>(std::ceil(p.length / kBox));
        const float each = p.length / static_cast<float>(boxes);
        for (int i = 0; i < boxes; ++i) {
            objects.push_back({{"name", "Road"},
                               {"tag", "Ground"},
                               {"position", vec(at + turn * glm::vec3(each / 2, -1, 0))},
                               {"rotation", vec({0, 0, p.degrees})},
                               {"components", Json::array({{{"type", "BoxCollider"}, {"size", {each, 2, 10}}, {"friction", 0.9}}})}});
            // Carried on from box to box and from piece to piece, so the next one starts exactly
            // where this one ended.
            at += turn * glm::vec3(each, 0, 0);
        }
    }
    objects.push_back({{"name", "Floor"},
                       {"position", vec({0, -60, 0})},
                       {"components", Json::array({{{"type", "BoxCollider"}, {"size", {20000, 2, 10}}}})}});
    objects.push_back({{"name", "HUD"}, {"components", Json::array({{{"type", "GUIController"}, {"Bike1", "Bike"}}})}});
    // The 0.02 of clearance is turned with the road, so the bike starts equally far off the
    // surface on a slope as on the flat. The name has to match the HUD's "Bike1" entry and the
    // constructor's lookup.
    objects.push_back({{"include", bikeFile},
                       {"name", "Bike"},
                       {"position", vec(engine::fromEuler(0, 0, startDegrees) * glm::vec3(0, 0.02f, 0))},
                       {"rotation", vec({0, 0, startDegrees})}});
    return Json{{"format", 1}, {"objects", objects}}.dump(1);
}

std::string provingGround(const std::string& bikeFile, const Ground& g) {
    switch (g.kind) {
    // `degrees` counts downhill as positive here, while a piece counts uphill, hence the sign.
    // Start and piece share one angle, which makes a single straight line through the origin.
    case Ground::Kind::Slope: return provingGround(bikeFile, -g.degrees, {{4000, -g.degrees}});
    case Ground::Kind::Ramp: {
        // The ramp's length follows from the fixed lip height: at 30° it is 3 / 0.5 = 6 units, at
        // 10° about 17.3. The angle must be above 0, as the sine divides.
        const float rise = kRampLip / std::sin(g.degrees * 0.017453292519943295f);
        return provingGround(bikeFile, 0, {{500 + kRunUp, 0}, {rise, g.degrees}});
    }
    case Ground::Kind::Climb: return provingGround(bikeFile, 0, {{500 + kRunUp, 0}, {kClimbLength, g.degrees}, {400, 0}});
    default: return provingGround(bikeFile, 0, {{4000, 0}});
    }
}

// The test track with this bike as its gameplay bike.
std::string testTrack(const std::string& assets, const std::string& bikeFile) {
    const std::string file = assets + "/scenes/TestTrack.json";
    std::string text = readFile(file);
    replaceOnce(text, "\"../bikes/Bike3.json\"", "\"" + bikeFile + "\"", file);
    return text;
}

// Walks the object tree depth first, a parent's bodies before those of its children.
void collectBodies(GameObject& o, std::vector<RigidBody*>& out) {
    for (RigidBody* r : o.getComponents<RigidBody>()) out.push_back(r);
    for (engine::Transform* c : o.transform().children()) collectBodies(c->gameObject(), out);
}

template <class T>
void collect(GameObject& o, std::vector<T*>& out) {
    for (T* c : o.getComponents<T>()) out.push_back(c);
    for (engine::Transform* c : o.transform().children()) collect(c->gameObject(), out);
}

}  // namespace

std::string RideLab::defaultAssetsDir() { return app::assetsDir(); }

RideLab::RideLab(int bikeNumber, Ground ground, const std::string& assets) {
    if (bikeNumber < 1 || bikeNumber > 5) throw std::invalid_argument("bike number " + std::to_string(bikeNumber) + ": expected 1 to 5");
    // Needed here as well as in the destructor: if this constructor throws further down, its
    // destructor never runs, and the next lab would start with whatever flags were left.
    resetGameFlags();
    engine.log.openFile("/dev/null");
    engine.addSystem(input);
    engine.addSystem(ui);
    engine.addSystem(store);
    store.openInMemory();
    // Comes before loading, because the scene text names its components by type.
    app::registerTypes(engine);
    // Six frames of 1/60 s cover five of these steps, so a frame can pass without the physics
    // moving.
    engine.time.fixedDeltaTime = 0.02f;

    // The scene is read as if it were a scene file of the content folder, so its includes are the
    // game's own, relative to it.
    const std::string bikeFile = "../bikes/Bike" + std::to_string(bikeNumber) + ".json";
    const std::string text = ground.kind == Ground::Kind::TestTrack ? testTrack(assets, bikeFile) : provingGround(bikeFile, ground);
    engine::content::loadSceneText(engine.world, text, assets + "/scenes/RideLab.json", assets);
    GameObject* o = engine.world.find("Bike");
    bike_ = o ? o->getComponent<Motorcycle_Controller>() : nullptr;
    if (!bike_) throw std::runtime_error("the proving ground has no gameplay bike \"Bike\"");
}

// The world is emptied while the systems, which are members, still exist. The flags come last, so
// that nothing done by the departing objects outlives the reset.
RideLab::~RideLab() {
    engine.world.clear();
    resetGameFlags();
}

GUIController& RideLab::hud() const {
    if (!GUIController::instance) throw std::runtime_error("the proving ground has no HUD");
    return *GUIController::instance;
}

RigidBody& RideLab::body() const { return *bike_->body; }

void RideLab::frame() { engine.frame(kFrame); }

// Counts whole frames, so the end can be overshot by part of one: 0.04 s takes 3 frames and stops
// at 0.05 s. The small tolerance keeps rounding in the summed time from adding another frame.
void RideLab::run(double seconds, const std::function<bool()>& each) {
    const double end = engine.time.time + seconds;
    while (engine.time.time < end - 1e-9) {
        frame();
        if (each && !each()) return;
    }
}

void RideLab::play(const std::string& scriptFile) { ui.playScript(engine::input::loadScript(scriptFile).events); }

void RideLab::placeInAir(float height, float tiltDegrees) {
    engine::Transform& root = bike_->transform();
    // The turn comes first because it changes which wheel is lowest and by how much.
    root.setLocalRotation(engine::fromEuler(0, 0, tiltDegrees));
    float lowest = 1e9f;
    for (RigidBody* wheel : {bike_->frontWheel.get(), bike_->rearWheel.get()}) {
        const auto* sphere = wheel->gameObject().getComponent<engine::SphereCollider>();
        const float r = sphere ? sphere->radius() : 0;
        lowest = std::min(lowest, wheel->transform().position().y - r);
    }
    const glm::vec3 p = root.localPosition();
    // Shifts by the difference, not by `height` itself: with the lowest wheel's bottom at 0.02 and
    // a height of 10, the root rises 9.98.
    root.setLocalPosition({p.x, p.y + height - lowest, p.z});
}

void RideLab::setVelocity(const glm::vec3& v) {
    // Giving rider and bike the same velocity leaves no relative motion to pull at the joints
    // between them.
    for (RigidBody* r : bodies()) r->setVelocity(v);
}

float RideLab::tilt() const {
    const float t = bike_->tilt();
    // Maps 350 to −10 and leaves 180 as it is.
    return t > 180 ? t - 360 : t;
}

float RideLab::speed() const { return body().velocity().x; }

std::vector<RigidBody*> RideLab::bodies() const {
    std::vector<RigidBody*> out;
    collectBodies(bike_->gameObject(), out);
    return out;
}

std::vector<RigidBody*> RideLab::bikeParts() const {
    std::vector<RigidBody*> out;
    // Parts that are not set are skipped, so the result can hold fewer than five bodies and its
    // positions are not fixed.
    for (auto* part : {&bike_->body, &bike_->frontFork, &bike_->rearFork, &bike_->frontWheel, &bike_->rearWheel})
        if (*part) out.push_back(part->get());
    return out;
}

std::vector<JointGap> RideLab::riderJointGaps() const {
    std::vector<JointGap> out;
    engine::Transform* rider = bike_->transform().find("Rider");
    if (!rider) return out;
    std::vector<engine::Joint*> joints;
    collect(rider->gameObject(), joints);
    for (engine::Joint* j : joints) {
        // Joints that are not formed are left out, so match entries by name rather than by index
        // from one frame to the next.
        if (!j->formed()) continue;
        const RigidBody* other = j->connectedBody();
        const std::string to = !other ? "world" : other == bike_->body.get() ? "bike" : other->gameObject().name();
        out.push_back({j->gameObject().name() + "/" + to, j->gap()});
    }
    return out;
}

float RideLab::wheelDepth() const {
    float deepest = 0;
    for (RigidBody* wheel : {bike_->frontWheel.get(), bike_->rearWheel.get()}) {
        const auto* sphere = wheel->gameObject().getComponent<engine::SphereCollider>();
        const float r = sphere ? sphere->radius() : 0;
        // A wheel of radius 0.5 with its centre at 0.4 is 0.1 deep. Starting from 0 makes wheels
        // in the air count as no depth.
        deepest = std::max(deepest, r - wheel->position().y);
    }
    return deepest;
}

float RideLab::riderClearance() const {
    // Stays at this huge value when there is no rider or no solid collider, so a running minimum
    // over frames is unaffected.
    float lowest = 1e9f;
    engine::Transform* rider = bike_->transform().find("Rider");
    if (!rider) return lowest;
    std::vector<engine::Collider*> colliders;
    collect(rider->gameObject(), colliders);
    for (engine::Collider* c : colliders)
        if (!c->isTrigger()) lowest = std::min(lowest, c->bounds().min.y);
    return lowest;
}

}  // namespace ridelab
