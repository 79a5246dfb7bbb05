// One physics step of a bike-like assembly (17 bodies, 20 joints, 2 ground rays) on a track of
// static pieces with 50 trigger zones; and building such a track.
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace engine;

namespace {

// Times the physics world alone, stepping it directly without running engine frames. One benchmark
// lays a track, sets a jointed bike and rider on it, lets them settle, then measures steps under a
// driving torque with two raycasts. The other measures laying the track itself. Both work on a
// Scene, and the bike must be built before the rays or the torque are used, since they reach the
// wheels through its pointers.
constexpr float kStep = 0.02f;
// Also the spacing of the pieces, so they lie end to end: 100 of them run from x = -21 to 179.
constexpr float kPieceLength = 2;

// The physics world refers to the engine, so it is declared after it and destroyed before it. The
// three pointers stay null until buildBike sets them; the world's objects own the bodies.
struct Scene {
    Engine engine;
    PhysicsWorld physics{engine};
    RigidBody* frame = nullptr;
    RigidBody* frontWheel = nullptr;
    RigidBody* rearWheel = nullptr;
};

void buildTrack(Scene& s, int pieces) {
    GameObject& track = s.engine.world.create("Track");
    for (int i = 0; i < pieces; ++i) {
        GameObject& piece = s.engine.world.create("Piece", &track);
        // Centred at -0.5 and 1 high, each piece has its top at y = 0. The bike starts at x = 0,
        // on the eleventh piece.
        piece.transform().setLocalPosition({i * kPieceLength - 20, -0.5f, 0});
        piece.addComponent<BoxCollider>().setSize({kPieceLength, 1, 4});
    }
    for (int i = 0; i < 50; ++i) {
        GameObject& zone = s.engine.world.create("Zone", &track);
        zone.setTag("Boost");
        // Zones stand at x = 10, 50, 90 and so on to 1970, however long the track is. With 100
        // pieces only the first five are above it; with 1000 all are.
        zone.transform().setLocalPosition({10 + i * 40.0f, 1.5f, 0});
        auto& box = zone.addComponent<BoxCollider>();
        box.setSize({2, 3, 4});
        box.setIsTrigger(true);
    }
}

// Makes one body of the assembly at a world position. A box takes size as its full extents; a
// sphere takes only size.x, as its radius, so the wheels pass {0.4, 0, 0}.
RigidBody& part(Scene& s, GameObject* parent, const char* name, int layer, const glm::vec3& at, float mass,
                const glm::vec3& size, bool sphere = false) {
    GameObject& o = s.engine.world.create(name, parent);
    o.setLayer(layer);
    o.transform().setPosition(at);
    if (sphere) o.addComponent<SphereCollider>().setRadius(size.x);
    else o.addComponent<BoxCollider>().setSize(size);
    auto& r = o.addComponent<RigidBody>();
    r.setMass(mass);
    r.setConstraints(Lock::Plane);
    return r;
}

// Puts the joint on a and connects it to b. The anchor comes in world space and is turned into a's
// own space, so a must already stand in its place. Hinges start with limits of -25 to 25, which
// callers may change on the returned joint.
template <class J>
J& join(RigidBody& a, RigidBody& b, const glm::vec3& worldAnchor) {
    J& j = a.gameObject().template addComponent<J>();
    j.setConnectedBody(&b);
    j.setAnchor(a.transform().inverseTransformPoint(worldAnchor));
    if constexpr (std::is_same_v<J, HingeJoint>) {  // a ragdoll's joints bend only so far
        j.setUseLimits(true);
        j.setLimits(-25, 25);
    }
    return j;
}

// Builds 17 bodies: 5 for the bike, 4 for the rider's trunk and head, 8 for the limbs. The 20
// joints are 4 on the bike, 3 up the trunk, 6 for each side and the one that holds the hips.
void buildBike(Scene& s) {
    const int bikeLayer = s.engine.layers.add("Motorcycle");
    const int riderLayer = s.engine.layers.add("Ragdoll");
    GameObject& bike = s.engine.world.create("Bike");
    const float y = 0.6f;
    RigidBody& body = part(s, &bike, "Body", bikeLayer, {0, y + 0.5f, 0}, 2, {1.4f, 0.3f, 0.3f});
    RigidBody& frontFork = part(s, &bike, "FrontFork", bikeLayer, {0.6f, y + 0.2f, 0}, 0.5f, {0.1f, 0.6f, 0.1f});
    RigidBody& rearFork = part(s, &bike, "RearFork", bikeLayer, {-0.5f, y + 0.2f, 0}, 0.5f, {0.6f, 0.1f, 0.1f});
    RigidBody& front = part(s, &bike, "frontWheel", bikeLayer, {0.7f, y, 0}, 1, {0.4f, 0, 0}, true);
    RigidBody& rear = part(s, &bike, "rearWheel", bikeLayer, {-0.7f, y, 0}, 1, {0.4f, 0, 0}, true);
    front.setMaxAngularVelocity(88);
    rear.setMaxAngularVelocity(88);
    for (HingeJoint* fork : {&join<HingeJoint>(frontFork, body, {0.6f, y + 0.5f, 0}),
                             &join<HingeJoint>(rearFork, body, {-0.2f, y + 0.3f, 0})}) {
        fork->setUseLimits(true);  // suspension travel
        fork->setLimits(-3, 3);
        fork->setUseSpring(true);
        fork->setSpring(400, 20, 0);
    }
    // Undoes the limits join gave the hinge; with them a wheel would stop after 25 degrees.
    join<HingeJoint>(front, frontFork, {0.7f, y, 0}).setUseLimits(false);  // wheels turn freely
    join<HingeJoint>(rear, rearFork, {-0.7f, y, 0}).setUseLimits(false);

    // The rider: twelve parts, hung on the bike by hands, feet and hips.
    const float r = y + 1.2f;
    RigidBody& hips = part(s, &bike, "Hips", riderLayer, {-0.2f, r, 0}, 3, {0.3f, 0.2f, 0.3f});
    RigidBody& torso = part(s, &bike, "Torso", riderLayer, {-0.15f, r + 0.3f, 0}, 4, {0.3f, 0.3f, 0.3f});
    RigidBody& chest = part(s, &bike, "Chest", riderLayer, {-0.1f, r + 0.6f, 0}, 4, {0.3f, 0.3f, 0.3f});
    RigidBody& head = part(s, &bike, "Head", riderLayer, {-0.05f, r + 0.95f, 0}, 1, {0.15f, 0, 0}, true);
    join<HingeJoint>(torso, hips, {-0.15f, r + 0.1f, 0});
    join<HingeJoint>(chest, torso, {-0.1f, r + 0.45f, 0});
    join<HingeJoint>(head, chest, {-0.05f, r + 0.8f, 0});
    for (float side : {-0.25f, 0.25f}) {  // limbs beside the trunk, clear of it
        // Arms reach from 0.2 to 0.3 sideways and legs from 0.175 to 0.325, while the trunk ends
        // at 0.15.
        RigidBody& upper = part(s, &bike, "UpperArm", riderLayer, {0.1f, r + 0.6f, side}, 1, {0.35f, 0.1f, 0.1f});
        RigidBody& fore = part(s, &bike, "ForeArm", riderLayer, {0.4f, r + 0.45f, side}, 1, {0.35f, 0.1f, 0.1f});
        RigidBody& thigh = part(s, &bike, "Thigh", riderLayer, {0.05f, r - 0.05f, side}, 2, {0.4f, 0.15f, 0.15f});
        RigidBody& shin = part(s, &bike, "Shin", riderLayer, {0.25f, r - 0.3f, side}, 1.5f, {0.12f, 0.4f, 0.12f});
        join<HingeJoint>(upper, chest, {-0.05f, r + 0.65f, side});
        join<HingeJoint>(fore, upper, {0.25f, r + 0.55f, side});
        join<HingeJoint>(thigh, hips, {-0.15f, r, side});
        join<HingeJoint>(shin, thigh, {0.25f, r - 0.1f, side});
        // A second joint on the forearm, as on the shin below, closes a loop from the bike through
        // the rider and back.
        join<HingeJoint>(fore, body, {0.55f, r + 0.35f, side});  // hand on the bar
        join<HingeJoint>(shin, body, {0.25f, r - 0.5f, side});   // foot on the rest
    }
    join<TargetJoint>(hips, body, {-0.2f, r, 0});
    // Rider parts are not excluded from colliding with each other, so their spacing matters; bike
    // parts may overlap freely.
    s.physics.ignoreLayerCollision(bikeLayer, riderLayer);
    s.physics.ignoreLayerCollision(bikeLayer, bikeLayer);
    s.frame = &body;
    s.frontWheel = &front;
    s.rearWheel = &rear;
}

// Results go through DoNotOptimize, or the compiler could drop the unused casts.
void rays(Scene& s) {
    RaycastHit hit;
    benchmark::DoNotOptimize(s.physics.raycast(s.frontWheel->position(), {0, -1, 0}, hit, 1.5f));
    benchmark::DoNotOptimize(s.physics.raycast(s.rearWheel->position(), {0, -1, 0}, hit, 0.5f));
}

void BM_BikeStep(benchmark::State& state) {
    Scene s;
    buildTrack(s, static_cast<int>(state.range(0)));
    buildBike(s);
    s.physics.sync();
    // One second of simulated time, outside the measurement: the wheels start 0.2 above the track.
    for (int i = 0; i < 50; ++i) s.physics.physicsStep(kStep);  // settle on the track
    int step = 0;
    for (auto _ : state) {
        // A negative turn about z rolls the wheel towards +x, where the track extends.
        s.rearWheel->addTorque({0, 0, -20});
        rays(s);
        s.physics.physicsStep(kStep);
        // Counted before the test, so the first return comes after 400 steps, or 8 seconds of
        // simulated time.
        if (++step % 400 == 0) {  // back to the start, so every size rides the same stretch
            state.PauseTiming();
            for (RigidBody* b : s.physics.engine().world.find("Bike")->getComponentsInChildren<RigidBody>()) {
                b->setVelocity({0, 0, 0});
                b->setAngularVelocity({0, 0, 0});
            }
            // Taken once before the loop, because the frame is itself one of the children moved;
            // read inside, it would be 0 after its own move. Only x is taken back, so heights and
            // the parts' distances to each other stay as they were: with the frame at 37, a wheel
            // at 37.7 goes to 0.7.
            const glm::vec3 back(s.frame->position().x, 0, 0);
            for (Transform* c : s.engine.world.find("Bike")->transform().children()) c->setPosition(c->position() - back);
            state.ResumeTiming();
        }
    }
    int joints = 0;
    // Goes through all joints of a body, since forearms and shins carry two, and adds only those
    // that formed.
    for (RigidBody* b : s.engine.world.find("Bike")->getComponentsInChildren<RigidBody>())
        for (Joint* j : b->gameObject().getComponents<Joint>()) joints += j->formed();
    state.counters["bodies"] = static_cast<double>(s.physics.bodyCount());
    state.counters["bulletObjects"] = static_cast<double>(s.physics.simulationObjectCount());
    state.counters["joints"] = static_cast<double>(joints);
}
// Tracks 200, 2000 and 20000 long carry the same bike and the same 50 zones, so the results show
// what more static pieces cost.
BENCHMARK(BM_BikeStep)->ArgName("pieces")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating the empty scene and destroying the full one are kept out of the time; making the
// objects and the sync that follows are in it.
void BM_BuildTrack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        state.ResumeTiming();
        buildTrack(*s, static_cast<int>(state.range(0)));
        s->physics.sync();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTrack)->ArgName("pieces")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
