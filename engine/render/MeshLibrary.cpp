/*
 * Builds each shape on first request and afterwards hands out the stored copy, with CPU meshes and
 * GPU meshes in separate maps under the same key. Both lookups go through build(), which remembers
 * bad descriptions, so a refused shape is logged once and then gives null.
 */
#include "engine/render/MeshLibrary.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::render {

std::optional<MeshData> MeshLibrary::build(const std::string& key, const ShapeDesc& desc) {
    if (failed_.count(key)) return std::nullopt;
    try {
        return buildShape(desc);
    } catch (const std::invalid_argument& e) {
        log_.line(std::string("MeshRenderer: ") + e.what());
        failed_.insert(key);
        return std::nullopt;
    }
}

const MeshData* MeshLibrary::data(const ShapeDesc& desc) {
    const std::string key = desc.key();
    if (auto it = data_.find(key); it != data_.end()) return &it->second;
    std::optional<MeshData> mesh = build(key, desc);
    return mesh ? &data_.emplace(key, std::move(*mesh)).first->second : nullptr;
}

GpuMesh* MeshLibrary::gpu(const ShapeDesc& desc) {
    const std::string key = desc.key();
    if (auto it = gpu_.find(key); it != gpu_.end()) return it->second.get();
    std::unique_ptr<GpuMesh> uploaded;
    if (auto it = data_.find(key); it != data_.end()) {
        uploaded = std::make_unique<GpuMesh>(it->second);
    } else {
        // This CPU copy is not put in data_ and is freed after the upload; a later data() call for
        // the shape builds it again.
        const std::optional<MeshData> mesh = build(key, desc);
        if (!mesh) return nullptr;
        uploaded = std::make_unique<GpuMesh>(*mesh);
    }
    return gpu_.emplace(key, std::move(uploaded)).first->second.get();
}

}  // namespace engine::render
