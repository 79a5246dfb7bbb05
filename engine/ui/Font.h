#pragma once
// Text from a TrueType font, baked into one alpha atlas per pixel size the moment a size is first
// asked for, so text stays sharp at every window size. Covers Latin-1; other characters show as '?'.
// With a cache folder, each atlas baked is kept there (one file a font and size, for the font file
// as it was) and read back on the next run instead of baked again.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MappedFile.h"

namespace engine::ui {

struct GlyphQuad {
    glm::vec4 rect{0};  // window pixels: x, y of the top-left corner, width, height
    glm::vec4 uv{0};    // atlas coordinates of the top-left and bottom-right corners, 0..1
};

struct FontAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // width × height coverage, 0..255, rows top first
    struct Glyph { float x0, y0, x1, y1, xoff, yoff, advance; };
    std::array<Glyph, 224> glyphs{};    // characters 32..255
};

class Font {
public:
    // Maps a .ttf file (its glyphs are read as atlases are made); throws std::runtime_error naming
    // the file and the package that has it.
    explicit Font(const std::string& path);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans, regular and bold, loaded once.
    static Font& regular();
    static Font& bold();
    // Where atlases made from now on are kept between runs; "" (the start) keeps nothing.
    static void setCacheDir(std::string dir);

    const FontAtlas& atlas(int pixelSize);
    // Width in pixels of one line of UTF-8 text at this size.
    float measure(const std::string& line, int pixelSize);
    // Quads of one line whose top-left corner is `topLeft` (window pixels); a line is pixelSize tall.
    std::vector<GlyphQuad> layout(const std::string& line, int pixelSize, glm::vec2 topLeft);

private:
    std::unique_ptr<FontAtlas> bake(int pixelSize) const;
    // The cache file's name and key for an atlas of this size; "" without a cache folder.
    std::string keptFile(int pixelSize, std::string& key) const;

    std::string path_;
    MappedFile file_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
    float ascent_ = 0.8f;  // of a line's height
};

// Latin-1 code points of UTF-8 text; anything beyond becomes '?'.
std::vector<int> latin1(const std::string& utf8);

}  // namespace engine::ui
