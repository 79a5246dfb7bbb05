#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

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
        if (const MeshData* mesh = meshes.data(r->mesh)) {
            auto& [vertices, indices] = sizes[{r->texture, r->castShadows, r->glossiness}];
            vertices += mesh->vertices.size();
            indices += mesh->indices.size();
        }
    for (const auto& [key, size] : sizes) {
        merged[key].vertices.reserve(size.first);
        merged[key].indices.reserve(size.second);
    }
    for (const MeshRenderer* r : ordered) {
        const MeshData* mesh = meshes.data(r->mesh);
        if (!mesh) continue;
        merged[{r->texture, r->castShadows, r->glossiness}].append(*mesh, r->transform().worldMatrix(),
                                                                   toLinear(r->color));
    }
    meshes.releaseData();  // built again from the shapes when the batches next change
    batches_.clear();
    for (auto& [key, data] : merged) {
        glm::vec3 low(data.vertices.empty() ? glm::vec3(0) : data.vertices[0].position), high(low);
        for (const Vertex& v : data.vertices) low = glm::min(low, v.position), high = glm::max(high, v.position);
        batches_.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), low, high,
                            std::make_unique<GpuMesh>(data)});
    }
}

}  // namespace engine::render
