#include "engine/ui/UiRenderer.h"

#include "engine/platform/Gl.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/ui/Font.h"

namespace engine::ui {

namespace {

// Kept to the GLSL ES 3.00 subset, so the same pass can run on WebGL 2.
const char* kVertexShader = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec2 aShadow;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vParams;
out vec2 vShadow;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vParams = aParams;
    vShadow = aShadow;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shapes: a rounded rectangle by its signed distance (negative inside, 0 on the edge), smoothed
// over a pixel, laid over its shadow (the same shape, moved and faded over `softness`). Glyphs:
// coverage from the atlas. Pictures: their texels (kept as sRGB, so sampling gives linear light,
// turned back into screen colour here), tinted. One program each rather than one with branches,
// as a software rasteriser pays for every side of a branch on every pixel.
const char* kShapeShader = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParams;
in vec2 vShadow;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + vec2(radius);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    float radius = vParams.x;
    float coverage = clamp(0.5 - roundedBox(vShape.xy, vShape.zw, radius), 0.0, 1.0);
    float fill = vColor.a * coverage;
    // As with a box shadow on a web page, the shadow lies outside the shape only, which also spares
    // the second distance inside every shape.
    float shadow = 0.0;
    if (vParams.z > 0.0 && coverage < 1.0) {
        float d = roundedBox(vShape.xy - vShadow, vShape.zw, radius);
        shadow = vParams.z * (1.0 - smoothstep(-vParams.y, vParams.y, d)) * (1.0 - coverage);
    }
    float alpha = fill + shadow * (1.0 - fill);
    fragColor = vec4(alpha > 0.0 ? vColor.rgb * fill / alpha : vec3(0.0), alpha);
}
)";

// Gradients: the colour the corners give, nothing else, for backdrops that cover much of the window
// (the shape program's test of the rectangle would always pass inside them).
const char* kPlainShader = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* kGlyphShader = R"(
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParams;
in vec2 vShadow;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

const char* kPictureShader = R"(
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParams;
in vec2 vShadow;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    fragColor = vec4(pow(texel.rgb, vec3(1.0 / 2.2)), texel.a) * vColor;
}
)";

}  // namespace

UiRenderer::UiRenderer(const std::string& assetRoot, Log& log)
    : shapes_("UI shapes", kVertexShader, kShapeShader),
      glyphs_("UI text", kVertexShader, kGlyphShader),
      pictureFiles_(assetRoot, log) {
    glyphs_.use();
    glUniform1i(glyphs_.uniform("uAtlas"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, position));
    attribute(1, 2, offsetof(UiVertex, uv));
    attribute(2, 4, offsetof(UiVertex, color));
    attribute(3, 4, offsetof(UiVertex, shape));
    attribute(4, 4, offsetof(UiVertex, params));
    attribute(5, 2, offsetof(UiVertex, shadow));
    glBindVertexArray(0);

}

UiRenderer::~UiRenderer() {
    for (auto& [atlas, texture] : textures_) glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

unsigned UiRenderer::textureFor(const FontAtlas* atlas) {
    auto [it, added] = textures_.try_emplace(atlas, 0);
    if (!added) return it->second;
    glGenTextures(1, &it->second);
    glBindTexture(GL_TEXTURE_2D, it->second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return it->second;
}

void UiRenderer::draw(const DrawList& list, int width, int height) {
    if (list.empty() || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (render::GlProgram* program : {&shapes_, &glyphs_}) {
        program->use();
        glUniform2f(program->uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto& vertices = list.vertices();
    if (vertices.size() > capacity_) {
        capacity_ = vertices.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data());
    glActiveTexture(GL_TEXTURE0);
    for (const DrawBatch& b : list.batches()) {
        if (b.atlas) {
            glyphs_.use();
            glBindTexture(GL_TEXTURE_2D, textureFor(b.atlas));
        } else if (!b.picture.empty()) {
            // A picture that cannot be read is left out (the cache logs it once).
            const GLuint texture = pictureFiles_.get(b.picture);
            if (!texture) continue;
            if (!pictures_) {
                pictures_ = std::make_unique<render::GlProgram>("UI pictures", kVertexShader, kPictureShader);
                pictures_->use();
                glUniform1i(pictures_->uniform("uAtlas"), 0);
            }
            pictures_->use();
            glUniform2f(pictures_->uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
            glBindTexture(GL_TEXTURE_2D, texture);
        } else if (b.plain) {
            if (!plain_) plain_ = std::make_unique<render::GlProgram>("UI gradients", kVertexShader, kPlainShader);
            plain_->use();
            glUniform2f(plain_->uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        } else {
            shapes_.use();
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::ui
