/*
 * Fills a cube map with the smooth part of a sky and draws it behind the scene. draw() is the way
 * in: when the look differs from the last one, bake() loads the six faces from the cache or has
 * paint() render them and then writes the file. The sky is then drawn from the cube map, and
 * drawSun() blends the disc over it. The cube map and the look it was filled for stay between
 * calls, so an unchanged look goes straight to drawing.
 */
#include "engine/render/SkyBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/render/CacheFile.h"
#include "engine/render/Color.h"
#include "engine/render/Shaders.h"

namespace engine::render {

SkyBox::SkyBox(std::string cacheDir)
    : cacheDir_(std::move(cacheDir)), drawProgram_("sky", shaders::kSkyVertex, shaders::kSkyFragment) {
    // Passing nullptr gives each face storage but no defined texels; they hold nothing usable
    // until the first bake().
    glGenTextures(1, &cube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, kFaceSize, kFaceSize, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, axis, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
}

SkyBox::~SkyBox() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &cube_);
}

namespace {

constexpr char kSkyMagic[] = "tiltline sky cube 1\n";

}  // namespace

// What the painted texels depend on: the look, the painting program and the GL renderer that ran it.
std::string SkyBox::cacheKey(const SkyLook& look) const {
    // The raw bytes work as a key because SkyLook holds nothing but floats; a string or pointer
    // member would put an address in here. Every field counts, even lightTint, which paint() does
    // not use.
    std::string key(reinterpret_cast<const char*>(&look), sizeof look);
    key += std::to_string(kFaceSize) + '\n' + cache::glIdentity();
    // With the shader sources in the key, editing either one makes older files stop matching.
    key += shaders::kSkyVertex;
    key += shaders::kSkyBakeFragment;
    return key;
}

// The six faces' RGBA texels in the order +x, -x, +y, -y, +z, -z, from the cache when it has them.
bool SkyBox::readCache(const std::string& file, const std::string& key) {
    // The upload below reads exactly 6 × 256 × 256 × 4 = 1572864 bytes, so any other size is
    // turned down before the cube map is touched.
    const auto texels = cache::read(file, kSkyMagic, key, 6 * kFaceBytes);
    if (!texels || texels->size() != 6 * kFaceBytes) return false;
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    for (int face = 0; face < 6; ++face)
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, 0, 0, kFaceSize, kFaceSize,
                        GL_RGBA, GL_UNSIGNED_BYTE, texels->data() + face * kFaceBytes);
    return true;
}

void SkyBox::bake(const SkyLook& look, GLuint emptyVao) {
    if (cacheDir_.empty()) {
        // Without a cache folder the texels are not read back, which spares the wait for the GPU.
        paint(look, emptyVao, nullptr);
    } else {
        const std::string key = cacheKey(look), file = cache::path(cacheDir_, "sky", key, ".cube");
        if (!readCache(file, key)) {
            std::vector<unsigned char> texels(6 * kFaceBytes);
            paint(look, emptyVao, &texels);
            cache::write(file, kSkyMagic, key, {reinterpret_cast<const char*>(texels.data()), texels.size()});
        }
    }
    // Set on all three paths, cached, painted and uncached, so that the next draw() with the same
    // look skips the bake.
    baked_ = look;
    hasBake_ = true;
}

// Paints the six faces; with `texels`, reads them back into it too.
void SkyBox::paint(const SkyLook& look, GLuint emptyVao, std::vector<unsigned char>* texels) {

    // A bake happens inside draw(), in the middle of a frame, so the caller's target and viewport
    // are noted here and put back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    if (!bakeProgram_)
        bakeProgram_ = std::make_unique<GlProgram>("sky bake", shaders::kSkyVertex, shaders::kSkyBakeFragment);
    bakeProgram_->use();
    // The look's colours are given as seen on screen, so each goes through toLinear(); the
    // direction, glow and cloud cover are passed as they are.
    glUniform3fv(bakeProgram_->uniform("uZenith"), 1, glm::value_ptr(toLinear(look.zenith)));
    glUniform3fv(bakeProgram_->uniform("uHorizon"), 1, glm::value_ptr(toLinear(look.horizon)));
    glUniform3fv(bakeProgram_->uniform("uGround"), 1, glm::value_ptr(toLinear(look.ground)));
    glUniform3fv(bakeProgram_->uniform("uSunDir"), 1, glm::value_ptr(look.sunDirection));
    glUniform3fv(bakeProgram_->uniform("uSunColor"), 1, glm::value_ptr(toLinear(look.sunColor)));
    glUniform1f(bakeProgram_->uniform("uGlow"), look.glow);
    glUniform1f(bakeProgram_->uniform("uClouds"), look.clouds);
    // GL_FRAMEBUFFER binds for drawing and reading alike, so glReadPixels below takes the face
    // just painted.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kFaceSize, kFaceSize);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(emptyVao);
    for (int face = 0; face < 6; ++face) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face),
                               cube_, 0);
        glUniform1i(bakeProgram_->uniform("uFace"), face);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (texels)
            glReadPixels(0, 0, kFaceSize, kFaceSize, GL_RGBA, GL_UNSIGNED_BYTE, texels->data() + face * kFaceBytes);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_DEPTH_TEST);
}


void SkyBox::draw(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye, GLuint emptyVao) {
    // The comparison is by bytes, so a change in any field bakes again, as does the first call.
    if (!hasBake_ || std::memcmp(&look, &baked_, sizeof look) != 0) bake(look, emptyVao);
    GlProgram* program = &drawProgram_;
    // The variant with stars is a program of its own, built the first time a look has any.
    if (look.stars > 0) {
        if (!starsProgram_)
            starsProgram_ = std::make_unique<GlProgram>("sky with stars", shaders::kSkyVertex,
                                                        std::string("#define STARS\n") + shaders::kSkyFragment);
        program = starsProgram_.get();
    }
    program->use();
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(program->uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    // Matches GL_TEXTURE2 below; drawSun() samples the same unit, so the cube map must stay bound
    // there until it returns.
    glUniform1i(program->uniform("uSky"), 2);
    glUniform1f(program->uniform("uStars"), look.stars);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    glActiveTexture(GL_TEXTURE0);
    // Last of the solid things, so the sky is shaded only where nothing covers it.
    glDepthFunc(GL_LEQUAL);
    // Neither the sky nor the disc writes depth, and both pass at the cleared value of 1, which
    // GL_LESS would reject.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    drawSun(look, viewProj, eye);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Relies on draw() for the depth state, the bound vertex array and the sky already in place to
// blend over.
void SkyBox::drawSun(const SkyLook& look, const glm::mat4& viewProj, const glm::vec3& eye) {
    if (look.sunSize <= 0) return;
    if (!sunProgram_) sunProgram_ = std::make_unique<GlProgram>("sun", shaders::kSunVertex, shaders::kSunFragment);
    const glm::vec3 dir = glm::normalize(look.sunDirection);
    // The helper axis must not be parallel to the sun, or the cross product would be zero and
    // normalising it would fail; near the vertical, x replaces y. For a sun at (0, 0, 1), right is
    // (1, 0, 0) and up is (0, 1, 0).
    const glm::vec3 right = glm::normalize(glm::cross(std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0), dir));
    const glm::vec3 up = glm::cross(dir, right);
    // The disc fades out where the cosine to the sun falls to 1 − 1.3 × size; a tenth more for the square.
    const float reach = std::tan(std::acos(std::clamp(1.0f - look.sunSize * 1.3f, -1.0f, 1.0f))) * 1.1f;
    sunProgram_->use();
    glUniformMatrix4fv(sunProgram_->uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(sunProgram_->uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(sunProgram_->uniform("uSunDir"), 1, glm::value_ptr(dir));
    glUniform3fv(sunProgram_->uniform("uSunRight"), 1, glm::value_ptr(right));
    glUniform3fv(sunProgram_->uniform("uSunUp"), 1, glm::value_ptr(up));
    // For a size of 0.0012 the cosine is 0.99844, the angle about 0.0559 radians and the reach
    // about 0.0615, measured at distance 1 along the sun's direction.
    glUniform1f(sunProgram_->uniform("uSunReach"), reach);
    glUniform3fv(sunProgram_->uniform("uSunColor"), 1, glm::value_ptr(toLinear(look.sunColor)));
    glUniform1f(sunProgram_->uniform("uSunSize"), look.sunSize);
    glUniform1i(sunProgram_->uniform("uSky"), 2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}

}  // namespace engine::render
