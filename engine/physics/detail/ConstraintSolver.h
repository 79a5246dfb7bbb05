#pragma once
// Inside the physics layer only: Bullet's sequential impulse solver with a faster pass over the
// rows, the work every pass does for every row of every joint and friction direction, and a faster
// set-up of the bodies and of the joints' rows before the passes.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// A pass does Bullet's own arithmetic, product for product and sum for sum in its order, four lanes
// at a time where the machine has them, with the row step inlined: the solver gives the same
// bits, in fewer instructions. So does the set-up, with each joint's own getInfo1 and getInfo2
// asked as Bullet asks them. In the modes the world does not use, and on machines without four
// lanes, the pass is Bullet's own; without four lanes, so is the set-up.
class ConstraintSolver final : public btSequentialImpulseConstraintSolver {
#if defined(__SSE2__)
protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    void convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;

private:
    // Bullet's convertJoint, with each row's finishing arithmetic four lanes at a time.
    void convertJointRows(btSolverConstraint* row, btTypedConstraint* constraint, int rows, int solverBodyIdA, int solverBodyIdB,
                          const btContactSolverInfo& info);
    // Bullet's getOrInitSolverBody (as it is built, without threads), a new body's solver body
    // set up in place.
    int solverBodyOf(btCollisionObject& body, btScalar timeStep) {
        const int id = body.getCompanionId();
        return id >= 0 ? id : newSolverBody(body, timeStep);
    }
    int newSolverBody(btCollisionObject& body, btScalar timeStep);
    void initSolverBodyOf(btSolverBody& solverBody, btRigidBody& rb, btScalar timeStep);
#endif
};

}  // namespace engine::physics_detail
