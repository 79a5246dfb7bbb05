#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

namespace {

// How far along x each batch of a backdrop that is cut reaches: the narrower, the less of the
// ground in front each one's cut needs to be sure of, and the more draw calls.
constexpr float kCutStretch = 40;

// Adds a batch for each stretch along x of `whole`, its triangles grouped by their least x (the two
// of a quad stay together, in the order they were made).
void addStretches(std::vector<StaticBatch::Batch>& batches, const MeshData& whole, const std::string& texture,
                  bool castShadows, float glossiness) {
    std::map<int, std::vector<std::size_t>> stretches;  // first index of each triangle
    for (std::size_t i = 0; i + 2 < whole.indices.size(); i += 3) {
        const float x = std::min({whole.vertices[whole.indices[i]].position.x, whole.vertices[whole.indices[i + 1]].position.x,
                                  whole.vertices[whole.indices[i + 2]].position.x});
        stretches[static_cast<int>(std::floor(x / kCutStretch))].push_back(i);
    }
    glm::vec3 low(whole.vertices.empty() ? glm::vec3(0) : whole.vertices[0].position), high(low);
    for (const Vertex& v : whole.vertices) low = glm::min(low, v.position), high = glm::max(high, v.position);
    const glm::vec3 ends = low + high;
    std::vector<std::uint32_t> at(whole.vertices.size());
    std::vector<int> stamp(whole.vertices.size(), std::numeric_limits<int>::min());
    for (const auto& [stretch, triangles] : stretches) {
        MeshData part;
        for (std::size_t first : triangles)
            for (std::size_t k = first; k < first + 3; ++k) {
                const std::uint32_t v = whole.indices[k];
                if (stamp[v] != stretch) {
                    stamp[v] = stretch;
                    at[v] = static_cast<std::uint32_t>(part.vertices.size());
                    part.vertices.push_back(whole.vertices[v]);
                }
                part.indices.push_back(at[v]);
            }
        glm::vec3 partLow(part.vertices[0].position), partHigh(partLow);
        for (const Vertex& v : part.vertices) partLow = glm::min(partLow, v.position), partHigh = glm::max(partHigh, v.position);
        batches.push_back({texture, castShadows, glossiness, partLow, partHigh, true, ends, std::make_unique<GpuMesh>(part)});
    }
}

}  // namespace

void StaticBatch::update(const std::vector<const MeshRenderer*>& statics, MeshLibrary& meshes) {
    std::vector<Entry> signature;
    signature.reserve(statics.size());
    for (const MeshRenderer* r : statics)
        signature.push_back({r, r->gameObject().creationOrder(), r->transform().worldVersion()});
    if (signature == signature_) return;
    signature_ = std::move(signature);
    ++version_;

    // Small pieces first and the big ones (floors, backdrops) last, so that within one draw the
    // depth test spares the shading of what the small pieces cover.
    std::vector<const MeshRenderer*> ordered = statics;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
        return glm::length(a->mesh.size * a->transform().lossyScale()) < glm::length(b->mesh.size * b->transform().lossyScale());
    });
    // Each batch's room made once, to its size: grown piece by piece, the level's biggest batch
    // would be copied over and over, and the copies left behind in the heap.
    using Key = std::tuple<std::string, bool, float>;
    std::map<Key, MeshData> merged;
    std::map<Key, std::pair<std::size_t, std::size_t>> sizes;
    for (const MeshRenderer* r : ordered)
        if (const MeshData* mesh = r->cutHidden ? nullptr : meshes.data(r->mesh)) {
            auto& [vertices, indices] = sizes[{r->texture, r->castShadows, r->glossiness}];
            vertices += mesh->vertices.size();
            indices += mesh->indices.size();
        }
    for (const auto& [key, size] : sizes) {
        merged[key].vertices.reserve(size.first);
        merged[key].indices.reserve(size.second);
    }
    batches_.clear();
    occluders_.clear();
    for (const MeshRenderer* r : ordered) {
        const MeshData* mesh = meshes.data(r->mesh);
        if (!mesh) continue;
        // A backdrop that is cut hides what lies behind it all the same: what is cut of it lies
        // behind something else.
        if (const auto occluder = occluderOf(r->mesh, r->transform().worldMatrix())) occluders_.add(*occluder);
        if (r->cutHidden) {
            MeshData whole;
            whole.append(*mesh, r->transform().worldMatrix(), toLinear(r->color));
            addStretches(batches_, whole, r->texture, r->castShadows, r->glossiness);
            continue;
        }
        merged[{r->texture, r->castShadows, r->glossiness}].append(*mesh, r->transform().worldMatrix(),
                                                                   toLinear(r->color));
    }
    meshes.releaseData();  // built again from the shapes when the batches next change
    for (auto& [key, data] : merged) {
        glm::vec3 low(data.vertices.empty() ? glm::vec3(0) : data.vertices[0].position), high(low);
        for (const Vertex& v : data.vertices) low = glm::min(low, v.position), high = glm::max(high, v.position);
        batches_.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), low, high, false, low + high,
                            std::make_unique<GpuMesh>(data)});
    }
}

}  // namespace engine::render
