#include "engine/render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

glm::mat4 fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution) {
    const glm::vec3 d = glm::normalize(lightDir);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters well above the view still throw their shadows into it.
    const float reach = radius * 2 + 80;
    glm::mat4 view = glm::lookAtLH(centre - d * reach, centre, up);
    const float texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
    glm::vec4 origin = view * glm::vec4(centre, 1);
    const glm::vec2 snapped(std::floor(origin.x / texel) * texel, std::floor(origin.y / texel) * texel);
    view = glm::translate(glm::mat4(1), glm::vec3(snapped.x - origin.x, snapped.y - origin.y, 0)) * view;
    const glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, reach + radius * 2);
    return projection * view;
}

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::allocate(int resolution) {
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Sixteen bits of depth: over the light's range of a couple of hundred units a step is a few
    // millimetres, far below the bias, at half the memory and bandwidth of 24 bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    resolution_ = resolution;
}

void ShadowMap::end() { glDisable(GL_SCISSOR_TEST); }

glm::mat4 ShadowMap::begin(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward,
                           float distance) {
    resolution = std::clamp(resolution, 256, 4096);
    if (resolution != resolution_) allocate(resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, resolution_, resolution_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters leave the outermost ring of texels alone: lookups beyond the map clamp to it and
    // read as lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, resolution_ - 2, resolution_ - 2);
    const float radius = std::max(distance, 1.0f) * 0.5f;
    return fitLightView(lightDir, eye + forward * radius, radius, resolution_);
}

}  // namespace engine::render
