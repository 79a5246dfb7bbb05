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

    // Small pieces first and the big ones (floors, backdrops) last, so that within one draw the
    // depth test spares the shading of what the small pieces cover.
    std::vector<const MeshRenderer*> ordered = statics;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
        return glm::length(a->mesh.size * a->transform().lossyScale()) < glm::length(b->mesh.size * b->transform().lossyScale());
    });
    std::map<std::tuple<std::string, bool, float>, MeshData> merged;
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
