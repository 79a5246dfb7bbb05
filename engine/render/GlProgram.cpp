#include "engine/render/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace engine::render {
namespace {

GLuint compile(GLenum kind, const std::string& body, const std::string& label) {
    const GLuint shader = glCreateShader(kind);
    const std::string source = std::string(platform::kGlslHeader) + body;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("shader '" + label + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& label, const std::string& vertexBody, const std::string& fragmentBody) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, label);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentBody, label);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        glDeleteProgram(id_);
        throw std::runtime_error("shader '" + label + "' does not link: " + log.data());
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint at = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, at);
    return at;
}

}  // namespace engine::render
