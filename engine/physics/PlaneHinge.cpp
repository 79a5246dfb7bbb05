/*
 * Joins two rigid bodies for motion in the x-y plane: a Bullet constraint holds their shared pivot
 * in x and y and can keep the turn between them about z within limits. Bullet calls getInfo1 for
 * the number of rows, then getInfo2 to fill them. Both take the angle from angleNow, which
 * recomputes it only after a body has turned, so they agree on whether the limit row exists.
 */
#include "engine/physics/detail/PlaneHinge.h"

#include <cmath>
#include <cstring>

namespace engine::physics_detail {

PlaneHinge::PlaneHinge(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB, float sign)
    : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), pivotA_(pivotInA), pivotB_(pivotInB), sign_(sign) {
    // The pose at construction becomes angle 0, so the bodies must already stand as the limits
    // assume.
    rest_ = a.getCenterOfMassTransform().getRotation().inverse() * b.getCenterOfMassTransform().getRotation();
}

void PlaneHinge::setLimits(bool on, float low, float high) {
    limited_ = on;
    low_ = low;
    high_ = high;
}

float PlaneHinge::angle() const {
    const btQuaternion now = m_rbA.getCenterOfMassTransform().getRotation().inverse() *
                             m_rbB.getCenterOfMassTransform().getRotation();
    const btQuaternion d = rest_.inverse() * now;  // a pure turn about z for bodies in the plane
    // Doubling gives up to a full turn either way, so the result is wrapped into (-π, π]: 200°
    // becomes -160°.
    float a = 2 * std::atan2(d.z(), d.w());
    if (a > SIMD_PI) a -= SIMD_2_PI;
    if (a <= -SIMD_PI) a += SIMD_2_PI;
    return sign_ * a;
}

float PlaneHinge::angleNow() {
    const btMatrix3x3& a = m_rbA.getCenterOfMassTransform().getBasis();
    const btMatrix3x3& b = m_rbB.getCenterOfMassTransform().getBasis();
    if (!angleKnown_ || std::memcmp(&a, &angleBasisA_, sizeof a) != 0 || std::memcmp(&b, &angleBasisB_, sizeof b) != 0) {
        angleBasisA_ = a;
        angleBasisB_ = b;
        angleValue_ = angle();
        angleKnown_ = true;
    }
    return angleValue_;
}

void PlaneHinge::getInfo1(btConstraintInfo1* info) {
    int rows = 2;
    if (limited_) {
        const float a = angleNow();
        // Reaching a limit counts as touching it. getInfo2 leaves early on the exact opposite
        // condition; the two must stay matched.
        if (a <= low_ || a >= high_) rows = 3;
    }
    info->m_numConstraintRows = rows;
    info->nub = 6 - rows;
}

void PlaneHinge::getInfo2(btConstraintInfo2* info) {
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    const btVector3 ra = ta.getBasis() * pivotA_;
    const btVector3 rb = tb.getBasis() * pivotB_;
    // Turns an error into a correcting speed: 60 steps per second at erp 0.5 give 30, so a gap of
    // 0.01 is closed at 0.3 per second.
    const btScalar k = info->fps * info->erp;
    const int s = info->rowskip;
    // Rows 0 and 1: the pivot's x and y (as a ball joint would, without z).
    for (int j = 0; j < 2; ++j) {
        btScalar* l1 = info->m_J1linearAxis + j * s;
        btScalar* a1 = info->m_J1angularAxis + j * s;
        l1[j] = 1;
        btVector3 e(0, 0, 0);
        e[j] = 1;
        const btVector3 ca = ra.cross(e);  // angular part of d(pivot)/dω = ω × r
        a1[0] = ca.x(); a1[1] = ca.y(); a1[2] = ca.z();
        if (info->m_J2linearAxis) {
            btScalar* l2 = info->m_J2linearAxis + j * s;
            btScalar* a2 = info->m_J2angularAxis + j * s;
            l2[j] = -1;
            const btVector3 cb = rb.cross(e);
            a2[0] = -cb.x(); a2[1] = -cb.y(); a2[2] = -cb.z();
        }
        info->m_constraintError[j * s] = k * ((rb[j] + tb.getOrigin()[j]) - (ra[j] + ta.getOrigin()[j]));
    }
    if (!limited_) return;
    const float a = angleNow();
    if (a > low_ && a < high_) return;
    // Row 2: the turn of b relative to a about the axis stays within the limits.
    const int row = 2 * s;
    info->m_J1angularAxis[row + 2] = -sign_;
    if (info->m_J2angularAxis) info->m_J2angularAxis[row + 2] = sign_;
    // Only a push back into the range is allowed: with low -0.5 and angle -0.6 the row asks for k
    // * 0.1 and takes no negative impulse.
    if (a <= low_) {
        info->m_constraintError[row] = k * (low_ - a);
        info->m_lowerLimit[row] = 0;
        info->m_upperLimit[row] = SIMD_INFINITY;
    } else {
        info->m_constraintError[row] = k * (high_ - a);
        info->m_lowerLimit[row] = -SIMD_INFINITY;
        info->m_upperLimit[row] = 0;
    }
}

}  // namespace engine::physics_detail
