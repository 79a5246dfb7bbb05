#pragma once
// The scene's sky: its smooth parts (gradient, glow, clouds) painted once into a cube map (again
// only when the look changes), then drawn behind everything with one texture read a pixel; the
// sharp parts are added at full screen detail: the sun or moon disc on a small square round it,
// the stars (a night sky's) per pixel. Needs a current GL context.
//
// With a cache folder, a painted cube map is kept there, one file a look and GL renderer, and read
// back instead of painted again on the next run (a file that does not match is painted over).
#include <memory>
#include <string>
#include <vector>
#include "engine/platform/Gl.h"
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/SkyMaterial.h"

namespace engine::render {

class SkyBox {
public:
    // `cacheDir` "" keeps nothing between runs.
    explicit SkyBox(std::string cacheDir = "");
    ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;

    // Draws `look` where the depth buffer is still clear, for a camera at `eye` with `viewProj`.
    void draw(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye, GLuint emptyVao);

private:
    void bake(const SkyLook& look, GLuint emptyVao);
    void paint(const SkyLook& look, GLuint emptyVao, std::vector<unsigned char>* texels);
    // What the cache file of `look` must be made for.
    std::string cacheKey(const SkyLook& look) const;
    bool readCache(const std::string& file, const std::string& key);
    void drawSun(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye);

    static constexpr int kFaceSize = 256;  // texels a side of each face
    static constexpr std::size_t kFaceBytes = std::size_t{kFaceSize} * kFaceSize * 4;
    std::string cacheDir_;
    GlProgram drawProgram_;
    std::unique_ptr<GlProgram> bakeProgram_, starsProgram_, sunProgram_;  // made when first needed
    GLuint cube_ = 0, framebuffer_ = 0;
    SkyLook baked_{};
    bool hasBake_ = false;
};

}  // namespace engine::render
