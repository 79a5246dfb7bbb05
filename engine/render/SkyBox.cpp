#include "engine/render/SkyBox.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Color.h"
#include "engine/render/Shaders.h"

namespace engine::render {

SkyBox::SkyBox()
    : bakeProgram_("sky bake", shaders::kSkyVertex, shaders::kSkyBakeFragment),
      drawProgram_("sky", shaders::kSkyVertex, shaders::kSkyFragment) {
    glGenTextures(1, &cube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, kFaceSize, kFaceSize, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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

void SkyBox::bake(const SkyLook& look, GLuint emptyVao) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    bakeProgram_.use();
    glUniform3fv(bakeProgram_.uniform("uZenith"), 1, glm::value_ptr(toLinear(look.zenith)));
    glUniform3fv(bakeProgram_.uniform("uHorizon"), 1, glm::value_ptr(toLinear(look.horizon)));
    glUniform3fv(bakeProgram_.uniform("uGround"), 1, glm::value_ptr(toLinear(look.ground)));
    glUniform3fv(bakeProgram_.uniform("uSunDir"), 1, glm::value_ptr(look.sunDirection));
    glUniform3fv(bakeProgram_.uniform("uSunColor"), 1, glm::value_ptr(toLinear(look.sunColor)));
    glUniform1f(bakeProgram_.uniform("uGlow"), look.glow);
    glUniform1f(bakeProgram_.uniform("uClouds"), look.clouds);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kFaceSize, kFaceSize);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(emptyVao);
    for (int face = 0; face < 6; ++face) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face),
                               cube_, 0);
        glUniform1i(bakeProgram_.uniform("uFace"), face);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_DEPTH_TEST);
    baked_ = look;
    hasBake_ = true;
}

void SkyBox::draw(const SkyLook& look, const glm::mat4& viewProj, GLuint emptyVao) {
    if (!hasBake_ || std::memcmp(&look, &baked_, sizeof look) != 0) bake(look, emptyVao);
    drawProgram_.use();
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(drawProgram_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform1i(drawProgram_.uniform("uSky"), 2);
    glUniform3fv(drawProgram_.uniform("uSunDir"), 1, glm::value_ptr(look.sunDirection));
    glUniform3fv(drawProgram_.uniform("uSunColor"), 1, glm::value_ptr(toLinear(look.sunColor)));
    glUniform1f(drawProgram_.uniform("uSunSize"), look.sunSize);
    glUniform1f(drawProgram_.uniform("uStars"), look.stars);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    glActiveTexture(GL_TEXTURE0);
    // Last of the solid things, so the sky is shaded only where nothing covers it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace engine::render
