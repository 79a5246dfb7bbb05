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

int floorTo(int value, int step) { return (value >= 0 ? value : value - step + 1) / step * step; }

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

ShadowRect keptRect(const ShadowRect& needed, int resolution) {
    const int step = resolution / 8;
    const int x0 = floorTo(needed.x0, step), y0 = floorTo(needed.y0, step);
    return {x0, y0, x0 + needed.x1 - needed.x0 + step, y0 + needed.y1 - needed.y0 + step};
}

LightView fitLightView(const glm::vec3& lightDir, const glm::vec3& centre, float radius, int resolution) {
    const glm::vec3 d = glm::normalize(lightDir);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 axes = glm::lookAtLH(glm::vec3(0), d, up);
    const glm::vec3 c(axes * glm::vec4(centre, 1));
    LightView l;
    l.texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
    l.range = reachOf(radius) + radius * 2;
    const float step = radius / 4;
    const float plane = std::floor((c.z - reachOf(radius)) / step) * step;
    l.view = glm::translate(glm::mat4(1), glm::vec3(0, 0, -plane)) * axes;
    l.squareX = static_cast<int>(std::floor(c.x / l.texel)) - resolution / 2;
    l.squareY = static_cast<int>(std::floor(c.y / l.texel)) - resolution / 2;
    return l;
}

glm::mat4 lightProjection(const LightView& light, const ShadowRect& rect) {
    auto at = [&](int i) { return static_cast<float>(i) * light.texel; };
    return glm::orthoLH_NO(at(rect.x0), at(rect.x1), at(rect.y0), at(rect.y1), 0.0f, light.range);
}

ShadowMap::~ShadowMap() {
    release(working_);
    release(kept_);
}

void ShadowMap::release(Map& map) {
    if (map.framebuffer) glDeleteFramebuffers(1, &map.framebuffer);
    if (map.texture) glDeleteTextures(1, &map.texture);
    map = {};
}

void ShadowMap::allocate(Map& map, int width, int height) {
    if (!map.texture) glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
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
    if (!map.framebuffer) glGenFramebuffers(1, &map.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    map.width = width;
    map.height = height;
}

bool ShadowMap::fit(int resolution, const glm::vec3& lightDir, const glm::vec3& eye, const glm::vec3& forward,
                    float distance, const std::vector<CasterBox>& casters, bool staticCasters,
                    std::uint64_t staticVersion) {
    resolution = std::clamp(resolution, 256, 4096);
    const float radius = std::max(distance, 1.0f) * 0.5f;
    light_ = fitLightView(lightDir, eye + forward * radius, radius, resolution);
    // The casters' bounds across the square, in texels from its corner.
    const glm::vec2 corner(static_cast<float>(light_.squareX), static_cast<float>(light_.squareY));
    glm::vec2 low(static_cast<float>(resolution)), high(0.0f);
    for (const CasterBox& box : casters)
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p((i & 1) ? box.high.x : box.low.x, (i & 2) ? box.high.y : box.low.y,
                              (i & 4) ? box.high.z : box.low.z);
            const glm::vec2 t = glm::vec2(light_.view * glm::vec4(p, 1)) / light_.texel - corner;
            low = glm::min(low, t);
            high = glm::max(high, t);
        }
    if (casters.empty()) low = high = glm::vec2(0.0f);
    const ShadowRect rect = fitShadowRect(low, high, resolution);
    needed_ = {rect.x0 + light_.squareX, rect.y0 + light_.squareY, rect.x1 + light_.squareX, rect.y1 + light_.squareY};
    statics_ = staticCasters;
    if (!statics_) return false;
    wanted_ = {light_.view, light_.texel, light_.range, keptRect(needed_, resolution), staticVersion};
    return drawn_ != wanted_;
}

glm::mat4 ShadowMap::drawStatics() {
    const ShadowRect& r = wanted_.rect;
    if (kept_.width != r.x1 - r.x0 || kept_.height != r.y1 - r.y0) allocate(kept_, r.x1 - r.x0, r.y1 - r.y0);
    glBindFramebuffer(GL_FRAMEBUFFER, kept_.framebuffer);
    glViewport(0, 0, kept_.width, kept_.height);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawn_ = wanted_;
    return lightProjection(light_, r) * light_.view;
}

glm::mat4 ShadowMap::drawMoving() {
    const int width = needed_.x1 - needed_.x0, height = needed_.y1 - needed_.y0;
    glDisable(GL_SCISSOR_TEST);
    const bool fresh = width != working_.width || height != working_.height;
    if (fresh) allocate(working_, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, working_.framebuffer);
    glViewport(0, 0, width, height);
    // The outermost ring of texels stays clear (lookups beyond the map clamp to it and read as
    // lit): it is cleared with the map, and nothing writes there after, neither the copy nor the
    // casters (the scissor).
    if (fresh || !statics_) glClear(GL_DEPTH_BUFFER_BIT);
    if (statics_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.framebuffer);
        const int x = needed_.x0 - drawn_->rect.x0 + 1, y = needed_.y0 - drawn_->rect.y0 + 1;
        glBlitFramebuffer(x, y, x + width - 2, y + height - 2, 1, 1, width - 1, height - 1, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, working_.framebuffer);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, width - 2, height - 2);
    return lightProjection(light_, needed_) * light_.view;
}

void ShadowMap::end() { glDisable(GL_SCISSOR_TEST); }

}  // namespace engine::render
