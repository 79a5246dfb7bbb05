#pragma once
// Inside the physics layer only: a hinge about the world z axis between two bodies that are both
// held in the x–y plane (or one such body and the world). The plane locks already keep every
// other freedom, so the joint needs two rows (the pivot's x and y) and, at a limit, a third,
// where Bullet's general hinge solves five or six on every step.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class PlaneHinge : public btTypedConstraint {
public:
    // Pivots in each body's mass frame; `sign` is +1 for a hinge axis along +z, −1 along −z.
    PlaneHinge(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB, float sign);

    void setLimits(bool on, float lowRadians, float highRadians);
    // Turn of b relative to a about the hinge axis since the joint formed, radians in (−π, π].
    float angle() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    // The angle at the bodies' orientations last asked about: the solver asks getInfo1 and then
    // getInfo2 of the same poses.
    float angleNow();

    btVector3 pivotA_, pivotB_;
    btQuaternion rest_;  // b relative to a when the joint formed
    float sign_;
    bool limited_ = false;
    float low_ = 0, high_ = 0;
    btMatrix3x3 angleBasisA_, angleBasisB_;
    float angleValue_ = 0;
    bool angleKnown_ = false;
};

}  // namespace engine::physics_detail
