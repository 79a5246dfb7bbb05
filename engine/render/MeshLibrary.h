#pragma once
// Built meshes shared by shape: each distinct shape is uploaded once. The generated vertices are
// kept on the CPU only while the static batches are built from them.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/render/GpuMesh.h"
#include "engine/render/MeshData.h"

namespace engine {
class Log;
}

namespace engine::render {

class MeshLibrary {
public:
    explicit MeshLibrary(Log& log) : log_(log) {}

    // The generated mesh of `desc`, kept until releaseData; null when the shape is wrong (logged
    // once, with what to do).
    const MeshData* data(const ShapeDesc& desc);
    // Forgets the meshes data() kept.
    void releaseData() { data_.clear(); }
    // The mesh of `desc` on the GPU (needs a current GL context); null when the shape is wrong.
    GpuMesh* gpu(const ShapeDesc& desc);

private:
    std::optional<MeshData> build(const std::string& key, const ShapeDesc& desc);

    Log& log_;
    std::map<std::string, MeshData> data_;
    std::map<std::string, std::unique_ptr<GpuMesh>> gpu_;
    std::set<std::string> failed_;
};

}  // namespace engine::render
