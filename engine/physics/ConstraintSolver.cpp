// The solver's pass over the rows as Bullet's btSequentialImpulseConstraintSolver does it (its
// solveSingleIteration and its scalar row step), for the solver modes the world uses, with the row
// step done four lanes at a time and inlined; and its set-up of the bodies (convertBodies, with each
// new solver body written in place) and of the joints' rows (convertJoints and convertJoint, with
// each row's finishing arithmetic done four lanes at a time).
// Altered from Bullet Physics' btSequentialImpulseConstraintSolver.cpp: this is not the original
// code; the row step and the set-up of the bodies and joints are rewritten and the modes the world
// does not use are left to the original.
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

#include <cstddef>

namespace engine::physics_detail {

namespace {

inline __m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// v grows by d. Bullet reads only a vector's x, y and z; the fourth lane is carried along unread.
inline void add(btVector3& v, __m128 d) { _mm_storeu_ps(v.m_floats, _mm_add_ps(load(v), d)); }

// The four dot products of p0..p3 (each (x·x' + y·y') + z·z', from the lanes' products), one a lane.
inline __m128 dots(__m128 p0, __m128 p1, __m128 p2, __m128 p3) {
    const __m128 lo01 = _mm_unpacklo_ps(p0, p1), lo23 = _mm_unpacklo_ps(p2, p3);
    const __m128 hi01 = _mm_unpackhi_ps(p0, p1), hi23 = _mm_unpackhi_ps(p2, p3);
    return _mm_add_ps(_mm_add_ps(_mm_movelh_ps(lo01, lo23), _mm_movehl_ps(lo23, lo01)), _mm_movelh_ps(hi01, hi23));
}

// One row: four dot products, each (x·x + y·y) + z·z, then the clamped impulse applied to both
// bodies, each product rounded in the order Bullet's expressions round it. Returns what Bullet's
// returns: the change of impulse over the row's inverse mass.
inline btScalar solveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const __m128 p0 = _mm_mul_ps(load(c.m_contactNormal1), load(a.m_deltaLinearVelocity));
    const __m128 p1 = _mm_mul_ps(load(c.m_relpos1CrossNormal), load(a.m_deltaAngularVelocity));
    const __m128 p2 = _mm_mul_ps(load(c.m_contactNormal2), load(b.m_deltaLinearVelocity));
    const __m128 p3 = _mm_mul_ps(load(c.m_relpos2CrossNormal), load(b.m_deltaAngularVelocity));
    const __m128 d = dots(p0, p1, p2, p3);
    const __m128 pairs = _mm_add_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 3, 0, 1)));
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

template <int lane>
inline float at(__m128 v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane)));
}

// What a joint's row needs of one of its bodies: the world inverse inertia tensor by columns (a
// matrix times a vector is then three products and two sums a lane, each lane the row's dot product
// in Bullet's order), the angular factor, the inverse mass, and the velocities the row's bias
// starts from (with the external impulses of a body the solver moves, as Bullet adds them).
struct BodyTerms {
    __m128 column0, column1, column2, angularFactor, invMass, linear, angular;

    BodyTerms(const btRigidBody& body, const btSolverBody& solverBody) {
        const btMatrix3x3& m = body.getInvInertiaTensorWorld();
        __m128 r0 = load(m[0]), r1 = load(m[1]), r2 = load(m[2]), r3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        column0 = r0;
        column1 = r1;
        column2 = r2;
        angularFactor = load(body.getAngularFactor());
        invMass = _mm_set1_ps(body.getInvMass());
        const bool moved = solverBody.m_originalBody != nullptr;
        linear = _mm_add_ps(load(body.getLinearVelocity()), moved ? load(solverBody.m_externalForceImpulse) : _mm_setzero_ps());
        angular = _mm_add_ps(load(body.getAngularVelocity()), moved ? load(solverBody.m_externalTorqueImpulse) : _mm_setzero_ps());
    }
    // The inverse inertia tensor times v, each lane ((m[i][0]·v.x + m[i][1]·v.y) + m[i][2]·v.z).
    __m128 inertia(__m128 v) const {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0))),
                                     _mm_mul_ps(column1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))),
                          _mm_mul_ps(column2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
    }
};

// Bullet's vectors made from three numbers have a fourth lane of zero.
inline void storeXyz(btVector3& v, __m128 x) {
    _mm_storeu_ps(v.m_floats, _mm_and_ps(x, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))));
}

}  // namespace

void ConstraintSolver::convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) {
    for (int i = 0; i < numBodies; i++) bodies[i]->setCompanionId(-1);
    m_tmpSolverBodyPool.reserve(numBodies + 1);
    m_tmpSolverBodyPool.resizeNoInitialize(0);  // (a solver body has nothing to destroy)
    for (int i = 0; i < numBodies; i++) {
        const int bodyId = solverBodyOf(*bodies[i], info.m_timeStep);
        btRigidBody* body = btRigidBody::upcast(bodies[i]);
        if (body && body->getInvMass()) {
            btSolverBody& solverBody = m_tmpSolverBodyPool[bodyId];
            btVector3 gyroForce(0, 0, 0);
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
                gyroForce = body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
                solverBody.m_externalTorqueImpulse -= gyroForce * body->getInvInertiaTensorWorld() * info.m_timeStep;
            }
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) {
                gyroForce = body->computeGyroscopicImpulseImplicit_World(info.m_timeStep);
                solverBody.m_externalTorqueImpulse += gyroForce;
            }
            if (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) {
                gyroForce = body->computeGyroscopicImpulseImplicit_Body(info.m_timeStep);
                solverBody.m_externalTorqueImpulse += gyroForce;
            }
        }
    }
}

int ConstraintSolver::newSolverBody(btCollisionObject& body, btScalar timeStep) {
    btRigidBody* rb = btRigidBody::upcast(&body);
    // Bodies that move or are moved by hand get a solver body of their own; every other one shares
    // the one fixed body.
    if (rb && (rb->getInvMass() || rb->isKinematicObject())) {
        const int id = m_tmpSolverBodyPool.size();
        initSolverBodyOf(m_tmpSolverBodyPool.expandNonInitializing(), *rb, timeStep);
        body.setCompanionId(id);
        return id;
    }
    if (m_fixedBodyId < 0) {
        m_fixedBodyId = m_tmpSolverBodyPool.size();
        initSolverBody(&m_tmpSolverBodyPool.expandNonInitializing(), nullptr, timeStep);
    }
    return m_fixedBodyId;
}

// Bullet's initSolverBody of a rigid body, written in place (its pool's expand copies a blank
// body into the slot first), four lanes at a time: each product as Bullet's rounds it, the vectors
// it makes from three numbers with a fourth lane of zero.
void ConstraintSolver::initSolverBodyOf(btSolverBody& solverBody, btRigidBody& rb, btScalar timeStep) {
    const __m128 zero = _mm_setzero_ps();
    _mm_storeu_ps(solverBody.m_deltaLinearVelocity.m_floats, zero);
    _mm_storeu_ps(solverBody.m_deltaAngularVelocity.m_floats, zero);
    _mm_storeu_ps(solverBody.m_pushVelocity.m_floats, zero);
    _mm_storeu_ps(solverBody.m_turnVelocity.m_floats, zero);
    solverBody.m_worldTransform = rb.getWorldTransform();
    const __m128 invMass = _mm_set1_ps(rb.getInvMass()), step = _mm_set1_ps(timeStep);
    storeXyz(solverBody.m_invMass, _mm_mul_ps(invMass, load(rb.getLinearFactor())));
    solverBody.m_originalBody = &rb;
    solverBody.m_angularFactor = rb.getAngularFactor();
    solverBody.m_linearFactor = rb.getLinearFactor();
    solverBody.m_linearVelocity = rb.getLinearVelocity();
    solverBody.m_angularVelocity = rb.getAngularVelocity();
    storeXyz(solverBody.m_externalForceImpulse, _mm_mul_ps(_mm_mul_ps(load(rb.getTotalForce()), invMass), step));
    // The torque times the inverse inertia tensor: each lane ((m[0][i]·t.x + m[1][i]·t.y) + m[2][i]·t.z).
    const btMatrix3x3& m = rb.getInvInertiaTensorWorld();
    const __m128 t = load(rb.getTotalTorque());
    const __m128 turned = _mm_add_ps(_mm_add_ps(_mm_mul_ps(load(m[0]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0))),
                                                _mm_mul_ps(load(m[1]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)))),
                                     _mm_mul_ps(load(m[2]), _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2))));
    storeXyz(solverBody.m_externalTorqueImpulse, _mm_mul_ps(turned, step));
}

void ConstraintSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
    for (int j = 0; j < numConstraints; j++) {
        constraints[j]->buildJacobian();
        constraints[j]->internalSetAppliedImpulse(0.0f);
    }
    int totalRows = 0;
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    for (int i = 0; i < numConstraints; i++) {
        btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        if (btJointFeedback* feedback = constraints[i]->getJointFeedback()) {
            feedback->m_appliedForceBodyA.setZero();
            feedback->m_appliedTorqueBodyA.setZero();
            feedback->m_appliedForceBodyB.setZero();
            feedback->m_appliedTorqueBodyB.setZero();
        }
        if (constraints[i]->isEnabled()) {
            constraints[i]->getInfo1(&info1);
        } else {
            info1.m_numConstraintRows = 0;
            info1.nub = 0;
        }
        totalRows += info1.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
    int currentRow = 0;
    for (int i = 0; i < numConstraints; i++) {
        const int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        if (rows) {
            btTypedConstraint* constraint = constraints[i];
            const int a = solverBodyOf(constraint->getRigidBodyA(), info.m_timeStep);
            const int b = solverBodyOf(constraint->getRigidBodyB(), info.m_timeStep);
            convertJointRows(&m_tmpSolverNonContactConstraintPool[currentRow], constraint, rows, a, b, info);
        }
        currentRow += rows;
    }
}

void ConstraintSolver::convertJointRows(btSolverConstraint* row, btTypedConstraint* constraint, int rows, int solverBodyIdA,
                                        int solverBodyIdB, const btContactSolverInfo& info) {
    const int iterations = constraint->getOverrideNumSolverIterations() > 0 ? constraint->getOverrideNumSolverIterations()
                                                                             : info.m_numIterations;
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
    // Each row cleared, with its limits open and its bodies and passes set: the row's bytes in ten
    // stores, as Bullet's clearing and its field by field writes leave them.
    static_assert(sizeof(btSolverConstraint) == 160 && offsetof(btSolverConstraint, m_rhs) == 112 &&
                  offsetof(btSolverConstraint, m_lowerLimit) == 120 && offsetof(btSolverConstraint, m_upperLimit) == 124 &&
                  offsetof(btSolverConstraint, m_overrideNumSolverIterations) == 144 &&
                  offsetof(btSolverConstraint, m_frictionIndex) == 148 && offsetof(btSolverConstraint, m_solverBodyIdA) == 152 &&
                  offsetof(btSolverConstraint, m_solverBodyIdB) == 156,
                  "the row's layout is Bullet's single precision one");
    const __m128 zero = _mm_setzero_ps();
    const __m128 limits = _mm_setr_ps(0, 0, -SIMD_INFINITY, SIMD_INFINITY);
    const __m128 ids = _mm_castsi128_ps(_mm_setr_epi32(iterations, 0, solverBodyIdA, solverBodyIdB));
    for (int j = 0; j < rows; j++) {
        float* bytes = reinterpret_cast<float*>(&row[j]);
        for (int k = 0; k < 28; k += 4) _mm_storeu_ps(bytes + k, zero);
        _mm_storeu_ps(bytes + 28, limits);
        _mm_storeu_ps(bytes + 32, zero);
        _mm_storeu_ps(bytes + 36, ids);
    }

    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / info.m_timeStep;
    info2.erp = info.m_erp;
    info2.m_J1linearAxis = row->m_contactNormal1.m_floats;
    info2.m_J1angularAxis = row->m_relpos1CrossNormal.m_floats;
    info2.m_J2linearAxis = row->m_contactNormal2.m_floats;
    info2.m_J2angularAxis = row->m_relpos2CrossNormal.m_floats;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &row->m_rhs;
    row->m_cfm = info.m_globalCfm;
    info2.m_damping = info.m_damping;
    info2.cfm = &row->m_cfm;
    info2.m_lowerLimit = &row->m_lowerLimit;
    info2.m_upperLimit = &row->m_upperLimit;
    info2.m_numIterations = info.m_numIterations;
    constraint->getInfo2(&info2);

    // Each row's limits within the breaking impulse, its bodies' inertia times its angular parts,
    // the inverse of its jacobian's diagonal and its right-hand side from the bodies' velocities.
    const BodyTerms a(constraint->getRigidBodyA(), m_tmpSolverBodyPool[solverBodyIdA]);
    const BodyTerms b(constraint->getRigidBodyB(), m_tmpSolverBodyPool[solverBodyIdB]);
    const btScalar breaking = constraint->getBreakingImpulseThreshold();
    // Lanes 2 and 3 of a row's (rhs, cfm, lower limit, upper limit): a limit past the breaking
    // impulse becomes it (lower <= -breaking, breaking <= upper), without a branch.
    const __m128 bounds = _mm_setr_ps(0, 0, -breaking, breaking);
    const __m128 limitLanes = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1));
    const btScalar damping = info2.m_damping;
    for (int j = 0; j < rows; j++) {
        btSolverConstraint& c = row[j];
        const __m128 ends = _mm_loadu_ps(&c.m_rhs);
        const __m128 lhs = _mm_shuffle_ps(ends, bounds, _MM_SHUFFLE(3, 2, 3, 2));  // (lower, upper, -breaking, breaking)
        const __m128 past = _mm_and_ps(_mm_cmple_ps(_mm_shuffle_ps(lhs, lhs, _MM_SHUFFLE(3, 0, 0, 0)),   // (., ., lower, breaking)
                                                    _mm_shuffle_ps(lhs, lhs, _MM_SHUFFLE(1, 2, 0, 0))),  // (., ., -breaking, upper)
                                       limitLanes);
        _mm_storeu_ps(&c.m_rhs, _mm_or_ps(_mm_and_ps(past, bounds), _mm_andnot_ps(past, ends)));
        c.m_originalContactPoint = constraint;

        const __m128 n1 = load(c.m_contactNormal1), r1 = load(c.m_relpos1CrossNormal);
        const __m128 n2 = load(c.m_contactNormal2), r2 = load(c.m_relpos2CrossNormal);
        const __m128 turnA = a.inertia(r1), turnB = b.inertia(r2);
        storeXyz(c.m_angularComponentA, _mm_mul_ps(turnA, a.angularFactor));
        storeXyz(c.m_angularComponentB, _mm_mul_ps(turnB, b.angularFactor));

        // The jacobian's diagonal's four terms in lanes 0 and 1 of `first` and of `second`, the
        // bodies' velocities along the row in lanes 2 and 3.
        const __m128 first = dots(_mm_mul_ps(_mm_mul_ps(n1, a.invMass), n1), _mm_mul_ps(_mm_mul_ps(n2, b.invMass), n2),
                                  _mm_mul_ps(n1, a.linear), _mm_mul_ps(n2, b.linear));
        const __m128 second = dots(_mm_mul_ps(turnA, r1), _mm_mul_ps(turnB, r2), _mm_mul_ps(r1, a.angular), _mm_mul_ps(r2, b.angular));
        const __m128 paired = _mm_add_ps(first, second);  // lane 0: the first two terms; lanes 2, 3: each body's velocity
        btScalar sum = _mm_cvtss_f32(paired);
        sum += at<1>(first);
        sum += at<1>(second);
        c.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? 1.f / sum : 0.f;

        const btScalar relativeVelocity = at<2>(paired) + at<3>(paired);
        const btScalar velocityError = 0.f - relativeVelocity * damping;
        const btScalar penetrationImpulse = c.m_rhs * c.m_jacDiagABInv;
        const btScalar velocityImpulse = velocityError * c.m_jacDiagABInv;
        c.m_rhs = penetrationImpulse + velocityImpulse;
        c.m_appliedImpulse = 0.f;
    }
}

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
