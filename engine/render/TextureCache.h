#pragma once
// Textures read from PNG files under the asset folder, uploaded once and shared by path.
#include "engine/platform/Gl.h"
#include <map>
#include <string>

namespace engine {
class Log;
}

namespace engine::render {

class TextureCache {
public:
    TextureCache(std::string assetRoot, Log& log) : root_(std::move(assetRoot)), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture at `path` (relative to the asset folder, and inside it), 0 when it cannot be read
    // or lies outside (logged once).
    GLuint get(const std::string& path);

private:
    std::string root_;
    Log& log_;
    std::map<std::string, GLuint> textures_;
};

}  // namespace engine::render
