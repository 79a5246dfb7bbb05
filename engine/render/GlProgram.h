#pragma once
// A linked GLSL program. Sources are written in the subset shared by GLSL 3.30 core and GLSL ES
// 3.00; the platform's version line is put in front here. Needs a current GL context.
//
// With a cache folder, each linked program is kept there as the driver's binary (one file a
// program, for its sources and the GL renderer) and loaded from it on the next run: the driver's
// GLSL compiler is then never started, which spares the time and the memory it holds (Mesa's
// built-in function library, about 6 MiB, kept as long as the context once anything is compiled).
// A binary the driver turns down is compiled again from the sources and written anew.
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

    // Where every program built from now on is kept between runs; "" (the start) keeps nothing.
    static void setCacheDir(std::string dir);
    // Gives back what the driver's GLSL compiler holds (Mesa's built-in function library, 6.5 MiB)
    // when a program was compiled since the last call; the next compile makes it again (5 ms).
    static void releaseCompiler();

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::render
