#pragma once
// A gameplay bike built in code, floating without gravity so nothing but the controller moves it:
// a body, two forks, two heavy wheels (inertia 1 about their axle, so spin changes read directly
// as torques) and a rider of five jointed parts. The rider hangs on the bike or, for the torque
// tests, on the world so that it passes no spin to the body. Steps are driven by hand.
#include "tests/bike/BikeWorld.h"

namespace biketest {

class BikeRig : public ::testing::Test {
protected:
    struct Options {
        bool riderOnBike = false;
        bool gravity = false;
    };

    void build(Options o) {
        GameObject& hudObject = w.engine.world.create("HUD");
        hud = &hudObject.addComponent<GUIController>();
        GameObject& root = w.engine.world.create("Bike");
        hudBike(root);
        body = &part(root, "Body", {0, 1, 0}, 2, o.gravity);
        body->gameObject().addComponent<BoxCollider>().setSize({1, 0.3f, 0.3f});
        body->setInertiaTensor({10, 10, 10});  // lean torques stay well under the spin cap
        frontFork = &part(root, "Fork_front", {0.6f, 0.6f, 0}, 1, o.gravity);
        rearFork = &part(root, "Fork_rear", {-0.6f, 0.6f, 0}, 1, o.gravity);
        frontWheel = &wheel(root, "Wheel_front", {2, 0.5f, 0}, o.gravity);
        rearWheel = &wheel(root, "Wheel_rear", {-2, 0.5f, 0}, o.gravity);
        bike = &root.addComponent<Motorcycle_Controller>();
        bike->body = ref(body);
        bike->frontFork = ref(frontFork);
        bike->rearFork = ref(rearFork);
        bike->frontWheel = ref(frontWheel);
        bike->rearWheel = ref(rearWheel);
        RigidBody* anchor = o.riderOnBike ? body : nullptr;
        bike->hips = joint<TargetJoint>(part(root, "Pelvis", {0, 10, 0}, 0.3f, o.gravity), anchor);
        bike->leftHand = joint<HingeJoint>(part(root, "LeftHand", {0.4f, 10.5f, 0.2f}, 0.1f, o.gravity), anchor);
        bike->rightHand = joint<HingeJoint>(part(root, "RightHand", {0.4f, 10.5f, -0.2f}, 0.1f, o.gravity), anchor);
        bike->leftFoot = joint<HingeJoint>(part(root, "LeftFoot", {0, 9.5f, 0.2f}, 0.1f, o.gravity), anchor);
        bike->rightFoot = joint<HingeJoint>(part(root, "RightFoot", {0, 9.5f, -0.2f}, 0.1f, o.gravity), anchor);
        hudBike(root);
        w.engine.frame(0.0f);  // wake and start, no step yet
        hud->setControls = false;
    }

    // Runs the bike's frame update with the HUD's buttons as they are, steps once so that what
    // the update added is spent, and clears the body's spin as the late update does.
    void readButtons() {
        bike->update();
        w.physics.physicsStep(h());
        bike->lateUpdate();
        spinBefore();
    }
    // One physics step of the controller alone.
    void step() {
        spinBefore();
        bike->fixedUpdate();
        w.physics.physicsStep(h());
    }
    float h() const { return w.engine.time.fixedDeltaTime; }
    // Torque about z that explains the spin change of `b` over the last step (force mode), or the
    // angular impulse (impulse mode).
    float torqueOn(RigidBody& b) const { return impulseOn(b) / h(); }
    float impulseOn(RigidBody& b) const {
        const float before = before_.at(&b);
        // The step's angular drag divides the spin by (1 + drag · h) after the torques act.
        const float dragged = b.angularVelocity().z * (1 + b.angularDrag() * h());
        return (dragged - before) / b.worldInverseInertia()[2][2];
    }
    void spinBefore() {
        for (RigidBody* b : {body, frontWheel, rearWheel}) before_[b] = b->angularVelocity().z;
    }
    void setTilt(float degrees) { body->setRotation(fromEuler(0, 0, degrees)); }

    BikeWorld w;
    GUIController* hud = nullptr;
    Motorcycle_Controller* bike = nullptr;
    RigidBody* body = nullptr;
    RigidBody* frontFork = nullptr;
    RigidBody* rearFork = nullptr;
    RigidBody* frontWheel = nullptr;
    RigidBody* rearWheel = nullptr;

private:
    template <class T>
    static Ref<T> ref(T* c) { return Ref<T>(std::static_pointer_cast<T>(c->shared_from_this())); }
    void hudBike(GameObject& root) { hud->Bike1 = root.ref(); }
    RigidBody& part(GameObject& root, const std::string& name, glm::vec3 at, float mass, bool gravity) {
        GameObject& o = w.engine.world.create(name, &root);
        o.transform().setPosition(at);
        RigidBody& b = o.addComponent<RigidBody>();
        b.setMass(mass);
        b.setUseGravity(gravity);
        b.setAngularDrag(0);
        b.setConstraints(Lock::Plane);
        return b;
    }
    RigidBody& wheel(GameObject& root, const std::string& name, glm::vec3 at, bool gravity) {
        RigidBody& b = part(root, name, at, 10, gravity);  // solid sphere: I = 2/5 · 10 · 0.5² = 1
        b.gameObject().addComponent<SphereCollider>().setRadius(0.5f);
        b.setInertiaTensor({1, 1, 1});
        return b;
    }
    template <class J>
    Ref<J> joint(RigidBody& on, RigidBody* to) {
        on.gameObject().addComponent<SphereCollider>().setRadius(0.05f);
        J& j = on.gameObject().addComponent<J>();
        if (to) j.setConnectedBody(to);
        return ref(&j);
    }
    std::map<RigidBody*, float> before_;
};

}  // namespace biketest
