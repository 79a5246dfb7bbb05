#include "engine/render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

namespace {

// How far behind the square's centre the light's view starts: casters well above the view still
// throw their shadows into it.
float reachOf(float radius) { return radius * 2 + 80; }

// [a, b) grown to a whole number of steps within [0, size), the growth on the far side first.
void roundUp(int& a, int& b, int size) {
    constexpr int kStep = 32;
    const int want = std::min(size, (b - a + kStep - 1) / kStep * kStep);
    b = std::min(size, a + want);
    a = b - want;
}

}  // namespace

ShadowRect fitShadowRect(glm::vec2 low, glm::vec2 high, int resolution) {
    // Casters on texels [1, resolution - 1): the outermost ring of the square stays clear.
    auto span = [&](float lo, float hi, int& a, int& b) {
        a = std::clamp(static_cast<int>(std::floor(lo)) - 1, 1, resolution - 1);
        b = std::clamp(static_cast<int>(std::ceil(hi)) + 1, a, resolution - 1);
        --a, ++b;  // the clear ring
        roundUp(a, b, resolution);
    };
    ShadowRect r;
    span(low.x, high.x, r.x0, r.x1);
    span(low.y, high.y, r.y0, r.y1);
    return r;
}

glm::mat4 fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution) {
    const glm::vec3 d = glm::normalize(lightDir);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float reach = reachOf(radius);
    glm::mat4 view = glm::lookAtLH(centre - d * reach, centre, up);
    const float texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
    glm::vec4 origin = view * glm::vec4(centre, 1);
    const glm::vec2 snapped(std::floor(origin.x / texel) * texel, std::floor(origin.y / texel) * texel);
    return glm::translate(glm::mat4(1), glm::vec3(snapped.x - origin.x, snapped.y - origin.y, 0)) * view;
}

glm::mat4 lightProjection(float radius, int resolution, const ShadowRect& rect) {
    const float texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
    auto at = [&](int i) { return -radius + static_cast<float>(i) * texel; };
    return glm::orthoLH_NO(at(rect.x0), at(rect.x1), at(rect.y0), at(rect.y1), 0.0f, reachOf(radius) + radius * 2);
}

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::allocate(int width, int height) {
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Sixteen bits of depth: over the light's range of a couple of hundred units a step is a few
    // millimetres, far below the bias, at half the memory and bandwidth of 24 bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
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
    width_ = width;
    height_ = height;
}

void ShadowMap::end() { glDisable(GL_SCISSOR_TEST); }

glm::mat4 ShadowMap::begin(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward,
                           float distance, const std::vector<CasterBox>& casters) {
    resolution = std::clamp(resolution, 256, 4096);
    const float radius = std::max(distance, 1.0f) * 0.5f;
    const glm::mat4 view = fitLightView(lightDir, eye + forward * radius, radius, resolution);
    // The casters' bounds across the square, in texels from its corner.
    const float perTexel = static_cast<float>(resolution) / (2 * radius);
    glm::vec2 low(static_cast<float>(resolution)), high(0.0f);
    for (const CasterBox& box : casters)
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                              (corner & 4) ? box.high.z : box.low.z);
            const glm::vec2 t = (glm::vec2(view * glm::vec4(p, 1)) + radius) * perTexel;
            low = glm::min(low, t);
            high = glm::max(high, t);
        }
    if (casters.empty()) low = high = glm::vec2(0.0f);
    const ShadowRect rect = fitShadowRect(low, high, resolution);
    const int width = rect.x1 - rect.x0, height = rect.y1 - rect.y0;
    if (width != width_ || height != height_) allocate(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters leave the outermost ring of texels alone: lookups beyond the map clamp to it and
    // read as lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, width_ - 2, height_ - 2);
    return lightProjection(radius, resolution, rect) * view;
}

}  // namespace engine::render
