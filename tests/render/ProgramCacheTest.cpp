// Linked programs kept in the cache folder: what the file holds is what is drawn, a file the driver
// turns down or made for other sources is compiled over and written whole again, and without a
// folder nothing is kept. The compiler given back between builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/Offscreen.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCover = R"(
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
constexpr const char* kRed = "out vec4 colour;\nvoid main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kGreen = "out vec4 colour;\nvoid main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length of a file's header: its magic line, the key's length and the key.
std::size_t headOf(const std::string& bytes) {
    const std::size_t magic = bytes.find('\n') + 1;
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key |= std::uint64_t(static_cast<unsigned char>(bytes[magic + i])) << (8 * i);
    return magic + 8 + key;
}

class ProgramCache : public testing::Test {
protected:
    ProgramCache() : dir(fs::temp_directory_path() / ("tiltline-program-cache-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        glGenVertexArrays(1, &vao);
    }
    ~ProgramCache() override {
        glDeleteVertexArrays(1, &vao);
        GlProgram::setCacheDir("");
        fs::remove_all(dir);
    }

    // The colour (0xRRGGBB) `fragment` paints the picture with, through a program made now.
    unsigned paint(const char* fragment) {
        GlProgram program("test", kCover, fragment);
        program.use();
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, 4, 4);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const auto pixels = target.readPixels();
        return unsigned(pixels[0]) << 16 | unsigned(pixels[1]) << 8 | pixels[2];
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(dir))
            for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    Offscreen target{4, 4, 0};
    fs::path dir;
    GLuint vao = 0;
};

TEST_F(ProgramCache, TheKeptBinaryIsWhatIsDrawnAndABadOneIsCompiledOver) {
    GlProgram::setCacheDir(dir.string());
    ASSERT_EQ(paint(kRed), 0xff0000u);
    ASSERT_EQ(files().size(), 1u) << "one file for the one program, nothing half written beside it";
    const fs::path redFile = files()[0];
    const std::string redBytes = bytesOf(redFile);
    paint(kGreen);
    ASSERT_EQ(files().size(), 2u) << "other sources, another file";
    fs::path greenFile;
    for (const auto& f : files())
        if (f != redFile) greenFile = f;
    const std::string greenBytes = bytesOf(greenFile);

    EXPECT_EQ(paint(kRed), 0xff0000u) << "loaded from the file: the same picture";
    {  // the red program's file holding the green program's binary
        std::ofstream out(redFile, std::ios::binary | std::ios::trunc);
        out << redBytes.substr(0, headOf(redBytes)) << greenBytes.substr(headOf(greenBytes));
    }
    EXPECT_EQ(paint(kRed), 0x00ff00u) << "what the file holds is what is drawn";

    {  // a binary the driver cannot load
        std::ofstream out(redFile, std::ios::binary | std::ios::trunc);
        out << redBytes.substr(0, headOf(redBytes)) << std::string(64, '\x5a');
    }
    EXPECT_EQ(paint(kRed), 0xff0000u) << "compiled again from the sources";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(bytesOf(redFile), redBytes) << "and written anew";

    fs::resize_file(redFile, redBytes.size() / 2);
    EXPECT_EQ(paint(kRed), 0xff0000u) << "a file cut short is compiled over";
    EXPECT_EQ(bytesOf(redFile), redBytes);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(ProgramCache, WithoutAFolderNothingIsKept) {
    EXPECT_EQ(paint(kRed), 0xff0000u);
    EXPECT_FALSE(fs::exists(dir));
}

// The compiler's memory given back, the next program compiles as before.
TEST_F(ProgramCache, TheCompilerGivenBackCompilesAgain) {
    GlProgram made("kept", kCover, kGreen);
    GlProgram::releaseCompiler();
    GlProgram::releaseCompiler();  // nothing compiled since: nothing to do
    EXPECT_EQ(paint(kRed), 0xff0000u);
    GlProgram::releaseCompiler();
    made.use();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(target.readPixels()[1], 255) << "a program made before still draws";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine::render
