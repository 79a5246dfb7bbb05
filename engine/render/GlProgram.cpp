/*
 * Makes a linked GL program, from a kept driver binary when one loads and from source otherwise.
 * The constructor asks keptProgram() for a file and key, tries loadBinary(), and failing that
 * compiles both shaders, links them and hands the result to keepBinary(). When keptProgram() gives
 * nothing, both cache steps are skipped. The cache folder and the compiled flag are shared by all
 * programs, so setCacheDir() has to come before the constructors it is meant for.
 */
#include "engine/render/GlProgram.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/render/CacheFile.h"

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
        // One byte more than the reported length, all zeros, so the log is a terminated string
        // even when the driver reports a length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("shader '" + label + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

std::string& cacheDir() {
    static std::string dir;
    return dir;
}

// Set before the first compile call, so a failed build counts too; a program loaded from its
// binary leaves it alone.
bool compiledSinceRelease = false;

// A kept program: its file and what the file must be made for.
struct Kept {
    std::string file, key;
};

#ifdef __EMSCRIPTEN__

// WebGL has no program binaries.
std::optional<Kept> keptProgram(const std::string&, const std::string&) { return std::nullopt; }
// Not reached in this branch: the constructor calls this and keepBinary() only when keptProgram()
// gives a value.
GLuint loadBinary(const Kept&) { return 0; }
void keepBinary(GLuint, const Kept&) {}

#else

constexpr char kProgramMagic[] = "tiltline program 1\n";
constexpr std::size_t kMaxBinary = 16 << 20;

std::optional<Kept> keptProgram(const std::string& vertexBody, const std::string& fragmentBody) {
    if (cacheDir().empty()) return std::nullopt;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return std::nullopt;
    Kept kept;
    // The zero byte marks where the vertex source ends, so moving text from one source to the
    // other changes the key.
    kept.key = cache::glIdentity() + platform::kGlslHeader + vertexBody + '\0' + fragmentBody;
    kept.file = cache::path(cacheDir(), "program", kept.key, ".bin");
    return kept;
}

// The file's contents: the driver's binary format (4 bytes, little end first), then the binary.
GLuint loadBinary(const Kept& kept) {
    const auto contents = cache::read(kept.file, kProgramMagic, kept.key, kMaxBinary);
    // Four bytes or fewer would be a format with no binary behind it.
    if (!contents || contents->size() <= 4) return 0;
    GLenum format = 0;
    for (int i = 0; i < 4; ++i) format |= GLenum(static_cast<unsigned char>((*contents)[i])) << (8 * i);
    const GLuint id = glCreateProgram();
    glProgramBinary(id, format, contents->data() + 4, static_cast<GLsizei>(contents->size() - 4));
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok) return id;
    glDeleteProgram(id);
    // Empties GL's error queue, so a later glGetError() does not report this refusal as its own.
    while (glGetError() != GL_NO_ERROR) {}  // a format the driver does not know is also an error
    return 0;
}

void keepBinary(GLuint id, const Kept& kept) {
    GLint length = 0;
    glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::string contents(4 + static_cast<std::size_t>(length), '\0');
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(id, length, &written, &format, contents.data() + 4);
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced; the unused tail is cut off before
    // saving.
    contents.resize(4 + static_cast<std::size_t>(written));
    // Must mirror the loop in loadBinary(): a format of 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i) contents[i] = static_cast<char>((std::uint32_t{format} >> (8 * i)) & 0xff);
    cache::write(kept.file, kProgramMagic, kept.key, contents);
}

#endif

}  // namespace

void GlProgram::setCacheDir(std::string dir) { cacheDir() = std::move(dir); }

void GlProgram::releaseCompiler() {
    if (!compiledSinceRelease) return;
    glReleaseShaderCompiler();
    compiledSinceRelease = false;
}

GlProgram::GlProgram(const std::string& label, const std::string& vertexBody, const std::string& fragmentBody) {
    const std::optional<Kept> kept = keptProgram(vertexBody, fragmentBody);
    if (kept && (id_ = loadBinary(*kept)) != 0) return;
    compiledSinceRelease = true;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, label);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentBody, label);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the vertex shader has to
        // be freed here; the same goes for the program when linking fails.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion, so both live on until the program itself is
    // deleted.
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
    if (kept) keepBinary(id_, *kept);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint at = glGetUniformLocation(id_, name);
    // A location of -1 is stored as well, so a name the shader does not use is looked up in the
    // driver only once.
    uniforms_.emplace(name, at);
    return at;
}

}  // namespace engine::render
