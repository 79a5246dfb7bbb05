#pragma once
// A linked GLSL program. Sources are written in the subset shared by GLSL 3.30 core and GLSL ES
// 3.00; the platform's version line is put in front here. Needs a current GL context.
#include "engine/platform/Gl.h"
#include <string>
#include <unordered_map>

namespace engine::render {

class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log, naming `label`, when it does not build.
    GlProgram(const std::string& label, const std::string& vertexBody, const std::string& fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);  // -1 when the shader does not use it
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::render
