#pragma once
// Inside the physics layer only: Bullet's sequential impulse solver with a faster pass over the
// rows, the work every pass does for every row of every joint and friction direction.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// A pass does Bullet's own arithmetic, product for product and sum for sum in its order, four lanes
// at a time where the machine has them, with the row step inlined: the solver gives the same
// bits, in fewer instructions. In the modes the world does not use, and on machines without four
// lanes, the pass is Bullet's own.
class ConstraintSolver final : public btSequentialImpulseConstraintSolver {
#if defined(__SSE2__)
protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;

private:
    // Bullet's convertJoint, with each row's finishing arithmetic four lanes at a time.
    void convertJointRows(btSolverConstraint* row, btTypedConstraint* constraint, int rows, int solverBodyIdA, int solverBodyIdB,
                          const btContactSolverInfo& info);
    // Bullet's getOrInitSolverBody, with its answer for a body already set up inline.
    int solverBodyOf(btCollisionObject& body, btScalar timeStep);
#endif
};

}  // namespace engine::physics_detail
