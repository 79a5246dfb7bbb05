// The physics layer's solver does Bullet's own arithmetic: the same scene stepped with it and with
// Bullet's sequential impulse solver ends in the same bits. The scene has what the solver's rows
// come from: hinged chains (with limits and a motor), a six-axis spring joint on a body whose turns
// and moves are held back, the physics layer's plane hinges (one pressed against its limit, one
// that breaks), joints with their own pass counts, a switched-off joint and one that reports its
// forces, bodies held in the plane, contacts with friction and rolling friction, and a body that
// slides and is twisted.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/detail/ConstraintSolver.h"
#include "engine/physics/detail/PlaneHinge.h"

namespace tiltline_test {
namespace {

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape ground{btVector3(20, 0.5f, 5)};
    btBoxShape brick{btVector3(0.3f, 0.2f, 0.2f)};
    btSphereShape ball{0.25f};
    std::vector<std::unique_ptr<btMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btJointFeedback feedback;

    explicit Scene(std::unique_ptr<btConstraintSolver> s) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
        world->getSolverInfo().m_numIterations = 12;
        world->getSolverInfo().m_damping = 0.9f;    // the joints' rows damp what they hold
        world->getSolverInfo().m_globalCfm = 1e-4f;  // and give a little
        btTransform tilt(btQuaternion(btVector3(0, 0, 1), -0.15f), btVector3(0, -0.5f, 0));
        add(0, ground, tilt);
        // A chain of four bricks on hinges about z, the first one hung from the world.
        btRigidBody* previous = nullptr;
        for (int i = 0; i < 4; ++i) {
            btRigidBody& b = add(1, brick, btTransform(btQuaternion::getIdentity(), btVector3(-3 + 0.6f * i, 3, 0)));
            b.setLinearFactor(btVector3(1, 1, 0));
            b.setAngularFactor(btVector3(0, 0, i == 0 ? 0.8f : 1.0f));  // the first one's turns held back
            btHingeConstraint* h = previous
                ? new btHingeConstraint(*previous, b, btVector3(0.3f, 0, 0), btVector3(-0.3f, 0, 0), btVector3(0, 0, 1), btVector3(0, 0, 1))
                : new btHingeConstraint(b, btVector3(-0.3f, 0, 0), btVector3(0, 0, 1));
            if (i == 1) h->setLimit(-0.4f, 0.3f);
            if (i == 2) h->enableAngularMotor(true, 2.0f, 0.5f);
            if (i == 3) h->setOverrideNumSolverIterations(20);
            joint(h);
            previous = &b;
        }
        // A ball on a six-axis spring below the chain's end, and balls rolling down the slope.
        btRigidBody& hanging = add(0.5f, ball, btTransform(btQuaternion::getIdentity(), btVector3(-0.8f, 2, 0)));
        hanging.setAngularFactor(btVector3(0.5f, 0.7f, 0.9f));  // turns and moves held back, unevenly
        hanging.setLinearFactor(btVector3(0.9f, 1, 0.7f));
        auto* spring = new btGeneric6DofSpring2Constraint(*previous, hanging, btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 0, 0)),
                                                          btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)));
        for (int axis = 0; axis < 3; ++axis) {
            spring->enableSpring(axis, true);
            spring->setStiffness(axis, 80);
            spring->setDamping(axis, 0.5f);
        }
        spring->setOverrideNumSolverIterations(5);
        spring->setJointFeedback(&feedback);
        joint(spring);
        // A pendulum of two bricks on plane hinges, hung from the world: the lower hinge swings
        // against its limit; the upper one breaks when its pull passes its threshold.
        btRigidBody& upper = add(1, brick, btTransform(btQuaternion::getIdentity(), btVector3(-6, 3, 0)));
        btRigidBody& lower = add(1, brick, btTransform(btQuaternion::getIdentity(), btVector3(-5.4f, 3, 0)));
        for (btRigidBody* b : {&upper, &lower}) {
            b->setLinearFactor(btVector3(1, 1, 0));
            b->setAngularFactor(btVector3(0, 0, 1));
        }
        auto* top = new engine::physics_detail::PlaneHinge(btTypedConstraint::getFixedBody(), upper, btVector3(-6.3f, 3, 0),
                                                           btVector3(-0.3f, 0, 0), 1);
        top->setBreakingImpulseThreshold(0.8f);
        joint(top);
        auto* knee = new engine::physics_detail::PlaneHinge(upper, lower, btVector3(0.3f, 0, 0), btVector3(-0.3f, 0, 0), 1);
        knee->setLimits(true, -0.2f, 0.2f);
        joint(knee);
        // A joint switched off from the start holds nothing.
        auto* off = new btPoint2PointConstraint(upper, btVector3(0.3f, 0.5f, 0));
        off->setEnabled(false);
        joint(off);
        for (int i = 0; i < 3; ++i) {
            btRigidBody& b = add(2, ball, btTransform(btQuaternion::getIdentity(), btVector3(1.0f + i, 1.0f + 0.3f * i, 0)));
            b.setFriction(0.8f);
            b.setRollingFriction(0.05f * i);
        }
        btRigidBody& slider = add(3, brick, btTransform(btQuaternion::getIdentity(), btVector3(4, 0.4f, 0)));
        slider.setFriction(0.3f);
        slider.setLinearVelocity(btVector3(-6, 0, 0));
    }
    ~Scene() {
        for (auto& j : joints) world->removeConstraint(j.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }

    btRigidBody& add(float mass, btCollisionShape& shape, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(pose));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), &shape, inertia));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    void joint(btTypedConstraint* j) {
        joints.emplace_back(j);
        world->addConstraint(j, true);
    }
};

TEST(Solver, StepsTheSameBitsAsBulletsOwn) {
    Scene bullet(std::make_unique<btSequentialImpulseConstraintSolver>());
    Scene ours(std::make_unique<engine::physics_detail::ConstraintSolver>());
    for (int step = 1; step <= 300; ++step) {
        // The slider is twisted as it goes: a torque the solver turns into an impulse.
        for (Scene* scene : {&bullet, &ours}) {
            scene->bodies.back()->applyTorque(btVector3(0.2f, 0.1f, 0.4f));
            scene->world->stepSimulation(0.02f, 0, 0.02f);
        }
        for (std::size_t i = 0; i < bullet.bodies.size(); ++i) {
            const btRigidBody& a = *bullet.bodies[i];
            const btRigidBody& b = *ours.bodies[i];
            ASSERT_EQ(0, std::memcmp(a.getWorldTransform().getOrigin().m_floats, b.getWorldTransform().getOrigin().m_floats, 3 * sizeof(float)))
                << "body " << i << " at step " << step;
            ASSERT_EQ(0, std::memcmp(a.getLinearVelocity().m_floats, b.getLinearVelocity().m_floats, 3 * sizeof(float)))
                << "body " << i << " at step " << step;
            ASSERT_EQ(0, std::memcmp(a.getAngularVelocity().m_floats, b.getAngularVelocity().m_floats, 3 * sizeof(float)))
                << "body " << i << " at step " << step;
        }
        for (std::size_t i = 0; i < bullet.joints.size(); ++i)
            ASSERT_EQ(bullet.joints[i]->isEnabled(), ours.joints[i]->isEnabled()) << "joint " << i << " at step " << step;
        ASSERT_EQ(0, std::memcmp(&bullet.feedback, &ours.feedback, sizeof(btJointFeedback))) << "at step " << step;
    }
    // The scene moved: the chain swung, the balls rolled and the slider slowed.
    EXPECT_GT(ours.bodies[4]->getWorldTransform().getOrigin().distance(btVector3(-1.2f, 3, 0)), 0.5f);
    EXPECT_LT(ours.bodies.back()->getLinearVelocity().length(), 6.0f);
    EXPECT_FALSE(ours.joints[5]->isEnabled()) << "the plane hinge with a threshold broke";
}

}  // namespace
}  // namespace tiltline_test
