#include "engine/render/MeshLibrary.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::render {

const MeshData* MeshLibrary::data(const ShapeDesc& desc) {
    const std::string key = desc.key();
    if (auto it = data_.find(key); it != data_.end()) return &it->second;
    if (failed_.count(key)) return nullptr;
    try {
        return &data_.emplace(key, buildShape(desc)).first->second;
    } catch (const std::invalid_argument& e) {
        log_.line(std::string("MeshRenderer: ") + e.what());
        failed_.insert(key);
        return nullptr;
    }
}

GpuMesh* MeshLibrary::gpu(const ShapeDesc& desc) {
    const std::string key = desc.key();
    if (auto it = gpu_.find(key); it != gpu_.end()) return it->second.get();
    const MeshData* mesh = data(desc);
    if (!mesh) return nullptr;
    return gpu_.emplace(key, std::make_unique<GpuMesh>(*mesh)).first->second.get();
}

}  // namespace engine::render
