// Joint projection, after each step: joints whose anchors came further apart than their
// projectionDistance are closed by moving and turning the bodies they hold, and the anchors' speed
// apart is taken away so the next step does not carry them off again.
//
// A body is moved only by the joints that sit on it (the joints it "hangs by"); the body on the
// other side of a joint stays put unless joints of its own move it too. So a rider's hands, hung
// on a bike's frame, are moved onto the frame and the frame stays where the game put it, while a
// chain or loop of projected joints (upper arm, lower arm, hand on the bars) shares each correction
// between its two bodies by their mass and inertia. The corrections are repeated, held end first,
// until every projected joint is within its distance (a loop needs a few passes; a chain hanging
// from a held end one; a loop whose bodies still spin from a turn that their frame has stopped, up
// to a hundred).
//
// Before the step, a body moved by hand (a game levelling a bike by setting its rotation) carries
// with it, as one piece, every body hanging from it by projected joints, so that a turn of 30-90°
// in one step leaves them closed instead of for the passes to close.
#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

constexpr int kMaxPasses = 128;

bool projects(const JointRec& j) { return j.joint->projectionDistance() > 0 && !j.own->kinematicApplied; }

// One side of a joint as the projection sees it: where its anchor is, how fast it goes, and how
// hard it is to move (not at all when held).
struct Side {
    BodyRec* body = nullptr;
    btRigidBody* rb = nullptr;  // null: the world
    bool movable = false;
    btVector3 r{0, 0, 0};       // from the centre of mass to the anchor
    btVector3 anchor{0, 0, 0};

    // How the anchor gives to a push at it: its displacement is give() · push (moving and turning,
    // as the body's locks allow).
    btMatrix3x3 give() const {
        btMatrix3x3 k(0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!movable) return k;
        const btVector3 lf = rb->getLinearFactor() * rb->getInvMass();
        const btVector3 af = rb->getAngularFactor();
        const btMatrix3x3 turn = btMatrix3x3(af.x(), 0, 0, 0, af.y(), 0, 0, 0, af.z()) * rb->getInvInertiaTensorWorld();
        const btMatrix3x3 cross(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0);
        k = btMatrix3x3(lf.x(), 0, 0, 0, lf.y(), 0, 0, 0, lf.z()) - cross * turn * cross;
        return k;
    }
    // Moves and turns the body by a positional push `p` at the anchor.
    void shift(const btVector3& p) const {
        if (!movable) return;
        ++body->projectionMoves;
        btTransform pose = rb->getWorldTransform();
        pose.setOrigin(pose.getOrigin() + p * rb->getInvMass() * rb->getLinearFactor());
        const btVector3 turn = (rb->getInvInertiaTensorWorld() * r.cross(p)) * rb->getAngularFactor();
        if (!turn.fuzzyZero()) {
            btQuaternion q = pose.getRotation();
            q += (btQuaternion(turn.x(), turn.y(), turn.z(), 0) * q) * btScalar(0.5);
            pose.setRotation(q.normalized());
        }
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
    }
    btVector3 velocity() const { return rb ? rb->getLinearVelocity() + rb->getAngularVelocity().cross(r) : btVector3(0, 0, 0); }
    void push(const btVector3& impulse) const {
        if (!movable) return;
        rb->setLinearVelocity(rb->getLinearVelocity() + impulse * rb->getInvMass() * rb->getLinearFactor());
        rb->setAngularVelocity(rb->getAngularVelocity() +
                               (rb->getInvInertiaTensorWorld() * r.cross(impulse)) * rb->getAngularFactor());
    }
};

Side sideOf(BodyRec* body, const btVector3& pivot, bool movable) {
    Side s;
    if (!body) {
        s.anchor = pivot;  // the world: the pivot is where the anchor is held
        return s;
    }
    const btTransform& pose = body->rb->getWorldTransform();
    s.body = body;
    s.rb = body->rb.get();
    s.movable = movable;
    s.r = pose.getBasis() * pivot;
    s.anchor = pose.getOrigin() + s.r;
    return s;
}

// Closes joint `j` if it is open further than `within`; the direction it was open in, or zero.
// `gap` is how far it was open.
btVector3 close(const JointRec& j, const Side& own, const Side& held, float within, btScalar& gap);

// How far the joint's anchor on its own body is from where the joint allows it, as the move
// that would put it there (world units).
btVector3 errorOf(const JointRec& j, const Side& own, const Side& held) {
    const btVector3 apart = own.anchor - held.anchor;
    const btMatrix3x3 axes = j.connected ? j.connected->rb->getWorldTransform().getBasis() : btMatrix3x3::getIdentity();
    const glm::vec3 local = toGlm(axes.transpose() * apart);
    return axes * toBt(Impl::allowedOffset(*j.joint, local) - local);
}

// The push that moves the anchors of `own` and `held` apart by `want` (the least one, along the
// directions in which they can move at all).
btVector3 pushFor(const Side& own, const Side& held, const btVector3& want) {
    btMatrix3x3 k = own.give() + held.give();
    btVector3 w = want;
    for (int i = 0; i < 3; ++i) {
        if (k[i][i] > 1e-6f) continue;  // locked both sides: nothing moves that way
        for (int c = 0; c < 3; ++c) k[i][c] = k[c][i] = 0;
        k[i][i] = 1;
        w[i] = 0;
    }
    if (std::abs(k.determinant()) < 1e-12f) return btVector3(0, 0, 0);
    return k.inverse() * w;
}

btVector3 close(const JointRec& j, const Side& own, const Side& held, float within, btScalar& gap) {
    const btVector3 error = errorOf(j, own, held);
    const btScalar length = error.length();
    gap = length;
    if (length <= within) return btVector3(0, 0, 0);
    const btVector3 p = pushFor(own, held, error);
    if (p.isZero()) return btVector3(0, 0, 0);
    own.shift(p);
    held.shift(-p);
    return error / length;
}

}  // namespace

glm::vec3 Impl::allowedOffset(const Joint& j, const glm::vec3& offset) { return j.allowedOffset(offset); }

void Impl::carryHangingBodies(const std::vector<HandMove>& moves) {
    if (moves.empty() || joints.empty()) return;
    // The projected joints that hang from each body, in the joints' order.
    for (auto& b : bodies) {
        b->carried = false;
        b->hanging.clear();
    }
    for (const auto& j : joints)
        if (j->connected && projects(*j)) j->connected->hanging.push_back(j.get());
    for (const HandMove& m : moves) m.body->carried = true;
    std::vector<HandMove>& queue = carryQueue;
    queue.assign(moves.begin(), moves.end());
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const HandMove m = queue[i];
        for (const JointRec* j : m.body->hanging) {
            if (j->own->carried) continue;
            BodyRec& b = *j->own;
            b.carried = true;
            const btTransform pose = m.by * b.rb->getWorldTransform();
            b.rb->setWorldTransform(pose);
            b.rb->setInterpolationWorldTransform(pose);
            b.seenPose = pose;
            if (m.jump) {
                const glm::quat q = glm::normalize(toGlm(pose.getRotation()));
                b.previous = b.last = {toGlm(pose.getOrigin()) - q * b.com, q};
            }
            if (b.inWorld) world.updateSingleAabb(b.rb.get());
            placeFollowers(b);
            queue.push_back({&b, m.by, m.jump});
        }
    }
}

float Impl::jointGap(const JointRec& j) const {
    const Side own = sideOf(j.own, j.pivotOwn, false);
    const Side held = sideOf(j.connected, j.pivotConnected, false);
    return errorOf(j, own, held).length();
}

void Impl::projectJoints() {
    std::vector<ProjectedJoint>& list = projected.now;
    list.clear();
    for (auto& b : bodies) b->hangsBy = nullptr;
    for (auto& j : joints) {
        if (!projects(*j)) continue;
        list.push_back({j.get(), j->own, j->connected});
        if (!j->own->hangsBy) j->own->hangsBy = j.get();
    }
    if (list.empty()) return;
    // Moved by the projection: a body that a projected joint sits on.
    auto movable = [](const BodyRec* b) { return b && b->hangsBy; };

    // Held end first: the number of hops from a joint to a body that no projection moves. The
    // order follows from which joints project and what they hold, so it is kept while those stay.
    std::vector<JointRec*>& ordered = projected.order;
    if (list != projected.orderedFrom) {
        const int limit = static_cast<int>(list.size());
        std::vector<std::pair<int, JointRec*>> ranked;
        ranked.reserve(list.size());
        for (const ProjectedJoint& p : list) {
            int rank = 0;
            for (const JointRec* at = p.joint; movable(at->connected) && rank < limit; ++rank) at = at->connected->hangsBy;
            ranked.emplace_back(rank, p.joint);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        ordered.clear();
        for (const auto& [rank, j] : ranked) ordered.push_back(j);
        projected.orderedFrom = list;
    }

    auto sides = [&](const JointRec& j, bool shared) {
        return std::pair{sideOf(j.own, j.pivotOwn, true),
                         sideOf(j.connected, j.pivotConnected, shared && movable(j.connected))};
    };
    // Positions: each joint open too far is closed, its two bodies sharing the move, and kept closed
    // while the others are closed in turn, until none moves; should some still be open past their
    // distance, once more from the held end with each body moved onto the one it hangs from, which
    // straightens every chain exactly (and leaves a loop's last joint as it is).
    std::vector<btVector3> line(ordered.size(), btVector3(0, 0, 0));  // the way each joint was open
    // A joint left as it was in a shared pass is left again while neither of its bodies has moved
    // since: the same poses give the same answer. Its gap then is still the one found.
    struct Seen {
        bool still = false;
        unsigned ownMoves = 0, heldMoves = 0;
        btScalar gap = 0;
    };
    std::vector<Seen> seen(ordered.size());
    auto movesOf = [](const BodyRec* b) { return b ? b->projectionMoves : 0u; };
    auto closeAll = [&](bool shared) {
        bool any = false;
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const JointRec& j = *ordered[i];
            if (!shared && j.own->hangsBy != &j) continue;  // closes a loop: left to the shared passes
            Seen& s = seen[i];
            if (shared && s.still && s.ownMoves == movesOf(j.own) && s.heldMoves == movesOf(j.connected)) continue;
            const auto [own, held] = sides(j, shared);
            // Once closed, a joint is kept closed (to a tenth of its distance) while the others are.
            const float within = j.joint->projectionDistance() * (line[i].isZero() ? 1.0f : 0.1f);
            const btVector3 n = close(j, own, held, within, s.gap);
            s.still = shared && n.isZero();
            s.ownMoves = movesOf(j.own);
            s.heldMoves = movesOf(j.connected);
            if (n.isZero()) continue;
            if (line[i].isZero()) line[i] = n;
            any = true;
        }
        return any;
    };
    int pass = 0;
    bool settled = false;  // the last shared pass moved nothing: every gap in `seen` is current
    while (pass < kMaxPasses && !settled) {
        settled = !closeAll(true);
        if (!settled) ++pass;
    }
    bool outside = false;
    for (std::size_t i = 0; i < ordered.size() && !outside; ++i) {
        const btScalar gap = settled ? seen[i].gap : jointGap(*ordered[i]);
        outside = gap > ordered[i]->joint->projectionDistance();
    }
    if (outside) closeAll(false);
    // Speeds: the anchors of every joint closed above stop moving apart along the way it was open.
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (line[i].isZero()) continue;
        const JointRec& j = *ordered[i];
        const auto [own, held] = sides(j, true);
        const btVector3& n = line[i];
        const btVector3 rel = held.velocity() - own.velocity();
        const btVector3 impulse = pushFor(own, held, n * rel.dot(n));
        own.push(impulse);
        held.push(-impulse);
    }
}

}  // namespace engine::physics_detail
