// Drawn poses between physics steps. After the frame's fixed steps a body set to interpolate shows
// in its transform the pose between the ends of its last two steps, as far along as the frame's
// time has run into the next step, so that update, late update and drawing see it move
// evenly at any frame rate. The simulation never reads these poses: before the next step, and
// before any change that reads transforms is applied, the simulated local poses go back bit for bit.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

void show(BodyRec& b, const glm::vec3& position, const glm::quat& rotation, PoseWriter& writer, std::uint64_t structure) {
    Transform& t = b.body->transform();
    b.simulatedLocalPosition = t.localPosition();
    b.simulatedLocalRotation = t.localRotation();
    writer.set(t, position, rotation, structure);
    b.shownLocalVersion = t.localVersion();
    b.shown = true;
}

// Puts the simulated local pose back, unless a script has set the transform since it was shown.
void restore(BodyRec& b) {
    if (!b.shown) return;
    Transform& t = b.body->transform();
    if (t.localVersion() == b.shownLocalVersion) t.restoreLocalPose(b.simulatedLocalPosition, b.simulatedLocalRotation);
    b.shown = false;
}

}  // namespace

void PoseWriter::set(Transform& t, const glm::vec3& p, const glm::quat& q, std::uint64_t structure) {
    const Transform* parent = t.parent();
    if (!parent) return t.setPose(p, q);
    if (structure != structure_) {  // parents may have gone, or moved in the tree
        frames_.clear();
        structure_ = structure;
    }
    const std::uint64_t version = parent->worldVersion();
    auto it = std::find_if(frames_.begin(), frames_.end(), [&](const Known& f) { return f.parent == parent; });
    if (it == frames_.end()) {
        it = frames_.insert(frames_.end(), {parent, version, Transform::ParentFrame::of(*parent)});
    } else if (it->version != version) {
        it->version = version;
        it->frame = Transform::ParentFrame::of(*parent);
    }
    t.setPose(p, q, it->frame);
}

const std::vector<BodyRec*>& Impl::bodiesByDepth() {
    const std::uint64_t version = engine.world.structureVersion();
    if (byDepthVersion == version) return byDepth;
    std::vector<std::pair<int, BodyRec*>> depths;
    depths.reserve(bodies.size());
    for (auto& b : bodies) {
        int depth = 0;
        for (const Transform* p = b->body->transform().parent(); p; p = p->parent()) ++depth;
        depths.emplace_back(depth, b.get());
    }
    std::stable_sort(depths.begin(), depths.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    byDepth.clear();
    for (const auto& [depth, b] : depths) byDepth.push_back(b);
    byDepthVersion = version;
    return byDepth;
}

bool Impl::anyBodyMoved() const {
    return std::any_of(bodies.begin(), bodies.end(),
                       [](const auto& b) { return b->body->transform().worldVersion() != b->seenVersion; });
}

std::vector<char> Impl::movedBodies() const {
    std::vector<char> moved(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        moved[i] = bodies[i]->body->transform().worldVersion() != bodies[i]->seenVersion;
    return moved;
}

void Impl::takeAsOwnWrites(const std::vector<char>& moved) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (!moved[i]) bodies[i]->seenVersion = bodies[i]->body->transform().worldVersion();
}

void Impl::showDrawnPoses(float fraction) {
    showSimulatedPoses();
    drawnFraction = fraction;
    const std::vector<char> moved = movedBodies();
    const std::uint64_t structure = engine.world.structureVersion();
    for (BodyRec* b : bodiesByDepth()) {
        if (moved[b->slot] || !b->inWorld) continue;
        if (b->body->interpolate()) {
            show(*b, glm::mix(b->previous.position, b->last.position, fraction),
                 glm::slerp(b->previous.rotation, b->last.rotation, fraction), poses, structure);
            drawnShown = true;
        } else if (b->body->transform().worldVersion() != b->seenVersion) {
            // Below a drawn body: held where it is simulated.
            const btTransform& now = b->rb->getWorldTransform();
            const glm::quat q = glm::normalize(toGlm(now.getRotation()));
            show(*b, toGlm(now.getOrigin()) - q * b->com, q, poses, structure);
        }
    }
    takeAsOwnWrites(moved);
}

void Impl::showSimulatedPoses() {
    if (!drawnShown) return;
    const std::vector<char> moved = movedBodies();
    for (auto& b : bodies) restore(*b);
    takeAsOwnWrites(moved);
    drawnShown = false;
}

void Impl::putBackSimulated(BodyRec& b) {
    if (!b.shown) return;
    const std::vector<char> moved = movedBodies();
    restore(b);
    takeAsOwnWrites(moved);
}

}  // namespace engine::physics_detail
