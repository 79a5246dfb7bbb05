// The solver's pass over the rows as Bullet's btSequentialImpulseConstraintSolver does it (its
// solveSingleIteration and its scalar row step), for the solver modes the world uses, with the row
// step done four lanes at a time and inlined.
// Altered from Bullet Physics' btSequentialImpulseConstraintSolver.cpp: this is not the original
// code; the row step is rewritten and the modes the world does not use are left to the original.
// Its notice:
/*
Bullet Continuous Collision Detection and Physics Library
Copyright (c) 2003-2006 Erwin Coumans  http://continuousphysics.com/Bullet/

This software is provided 'as-is', without any express or implied warranty.
In no event will the authors be held liable for any damages arising from the use of this software.
Permission is granted to anyone to use this software for any purpose,
including commercial applications, and to alter it and redistribute it freely,
subject to the following restrictions:

1. The origin of this software must not be misrepresented; you must not claim that you wrote the original software. If you use this software in a product, an acknowledgment in the product documentation would be appreciated but is not required.
2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the original software.
3. This notice may not be removed or altered from any source distribution.
*/
#include "engine/physics/detail/ConstraintSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace engine::physics_detail {

namespace {

inline __m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// v grows by d. Bullet reads only a vector's x, y and z; the fourth lane is carried along unread.
inline void add(btVector3& v, __m128 d) { _mm_storeu_ps(v.m_floats, _mm_add_ps(load(v), d)); }

// One row: four dot products, each (x·x + y·y) + z·z, then the clamped impulse applied to both
// bodies, each product rounded in the order Bullet's expressions round it. Returns what Bullet's
// returns: the change of impulse over the row's inverse mass.
inline btScalar solveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const __m128 p0 = _mm_mul_ps(load(c.m_contactNormal1), load(a.m_deltaLinearVelocity));
    const __m128 p1 = _mm_mul_ps(load(c.m_relpos1CrossNormal), load(a.m_deltaAngularVelocity));
    const __m128 p2 = _mm_mul_ps(load(c.m_contactNormal2), load(b.m_deltaLinearVelocity));
    const __m128 p3 = _mm_mul_ps(load(c.m_relpos2CrossNormal), load(b.m_deltaAngularVelocity));
    const __m128 lo01 = _mm_unpacklo_ps(p0, p1), lo23 = _mm_unpacklo_ps(p2, p3);
    const __m128 hi01 = _mm_unpackhi_ps(p0, p1), hi23 = _mm_unpackhi_ps(p2, p3);
    const __m128 xs = _mm_movelh_ps(lo01, lo23), ys = _mm_movehl_ps(lo23, lo01), zs = _mm_movelh_ps(hi01, hi23);
    const __m128 dots = _mm_add_ps(_mm_add_ps(xs, ys), zs);  // the four dot products, one a lane
    const __m128 pairs = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    const btScalar vel1 = _mm_cvtss_f32(pairs);
    const btScalar vel2 = _mm_cvtss_f32(_mm_movehl_ps(pairs, pairs));

    btScalar delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
    delta -= vel1 * c.m_jacDiagABInv;
    delta -= vel2 * c.m_jacDiagABInv;
    const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }

    const __m128 impulse = _mm_set1_ps(delta);
    if (a.m_originalBody) {
        add(a.m_deltaLinearVelocity,
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(c.m_contactNormal1), load(a.m_invMass)), impulse), load(a.m_linearFactor)));
        add(a.m_deltaAngularVelocity, _mm_mul_ps(load(c.m_angularComponentA), _mm_mul_ps(impulse, load(a.m_angularFactor))));
    }
    if (b.m_originalBody) {
        add(b.m_deltaLinearVelocity,
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(c.m_contactNormal2), load(b.m_invMass)), impulse), load(b.m_linearFactor)));
        add(b.m_deltaAngularVelocity, _mm_mul_ps(load(c.m_angularComponentB), _mm_mul_ps(impulse, load(b.m_angularFactor))));
    }
    return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

}  // namespace

btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                btTypedConstraint** constraints, int numConstraints,
                                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    btScalar residual = 0;
    auto row = [&](btSolverConstraint& c) {
        const btScalar r = solveRow(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = btMax(residual, r * r);
    };
    // The joints' rows.
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); j++) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations) row(c);
    }
    if (iteration >= info.m_numIterations) return residual;
    // Constraints that solve themselves: of Bullet's, only the cone twist does; every other one's
    // own solving does nothing, and the bodies it would look up were set up before the passes.
    for (int j = 0; j < numConstraints; j++) {
        if (!constraints[j]->isEnabled() || constraints[j]->getConstraintType() != CONETWIST_CONSTRAINT_TYPE) continue;
        const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
        constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
    // The contacts, then their friction, then their rolling friction.
    const int contacts = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contacts; j++) {
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        const btScalar r = m_resolveSingleConstraintRowLowerLimit(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                                  m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
        residual = btMax(residual, r * r);
    }
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < frictions; j++) {
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            row(c);
        }
    }
    const int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; j++) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = c.m_friction * total;
            if (magnitude > c.m_friction) magnitude = c.m_friction;
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            row(c);
        }
    }
    return residual;
}

}  // namespace engine::physics_detail

#endif
