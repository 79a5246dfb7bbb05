#pragma once
// Built meshes shared by shape: each distinct shape is generated once and uploaded once.
#include <map>
#include <memory>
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

    // The generated mesh of `desc`; null when the shape is wrong (logged once, with what to do).
    const MeshData* data(const ShapeDesc& desc);
    // The same, on the GPU (needs a current GL context).
    GpuMesh* gpu(const ShapeDesc& desc);

private:
    Log& log_;
    std::map<std::string, MeshData> data_;
    std::map<std::string, std::unique_ptr<GpuMesh>> gpu_;
    std::set<std::string> failed_;
};

}  // namespace engine::render
