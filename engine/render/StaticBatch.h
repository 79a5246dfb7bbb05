#pragma once
// Level geometry that does not move, merged into a few big meshes (one per texture, glossiness and
// shadow setting), so a whole track costs a handful of draw calls. Rebuilt when the set of static
// renderers changes or one of them moves.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuMesh.h"
#include "engine/render/Occluders.h"

namespace engine::render {

class MeshRenderer;
class MeshLibrary;

class StaticBatch {
public:
    struct Batch {
        std::string texture;
        bool castShadows = true;
        float glossiness = 0;
        glm::vec3 low{0.0f}, high{0.0f};  // the batch's bounds in the world
        bool cut = false;  // a stretch of a backdrop whose hidden part is cut away
        // Where it stands in the drawing order: its bounds' low + high (twice the middle), or the
        // whole backdrop's for a stretch of one (so that the stretches draw where it would).
        glm::vec3 ends{0.0f};
        std::unique_ptr<GpuMesh> mesh;
    };

    // Brings the batches up to date with `statics` (live, opaque, static renderers).
    void update(const std::vector<const MeshRenderer*>& statics, MeshLibrary& meshes);
    const std::vector<Batch>& batches() const { return batches_; }
    // Counts the rebuilds: the same number, the same batches.
    std::uint64_t version() const { return version_; }
    // The solid statics' columns, for what they hide (Occluders.h).
    const OccluderSet& occluders() const { return occluders_; }

private:
    // Who was batched, and where: the object's creation number tells a new renderer from an old
    // one at a reused address, the transform's version tells a move.
    struct Entry {
        const MeshRenderer* renderer;
        std::size_t object;
        std::uint64_t pose;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> signature_;
    std::vector<Batch> batches_;
    std::uint64_t version_ = 0;
    OccluderSet occluders_;
};

}  // namespace engine::render
