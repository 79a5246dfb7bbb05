#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/render/CacheFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::ui {

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

std::vector<int> latin1(const std::string& utf8) {
    std::vector<int> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        int cp = '?';
        std::size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) { cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F); len = 2; }
        else if ((c & 0xF0) == 0xE0) len = 3;
        else if ((c & 0xF8) == 0xF0) len = 4;
        out.push_back(cp >= kFirstChar && cp < kFirstChar + kCharCount ? cp : '?');
        i += len;
    }
    return out;
}

Font::Font(const std::string& path) : path_(path), file_(path) {
    if (!file_.ok()) throw std::runtime_error("cannot read the font " + path + " (install the package fonts-dejavu-core)");
    // stb_truetype trusts its input: what does not start as a font is not handed to it.
    const int offset = file_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(file_.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, file_.data(), offset))
        throw std::runtime_error("the font " + path + " is not a TrueType font");
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
}

Font& Font::regular() {
    static Font font(std::string(kDejaVu) + "DejaVuSans.ttf");
    return font;
}

Font& Font::bold() {
    static Font font(std::string(kDejaVu) + "DejaVuSans-Bold.ttf");
    return font;
}

namespace {

// How tall an atlas `width` texels wide must be for stbtt_BakeFontBitmap's rows to hold every
// character: its own packing (left to right a texel apart, a new row below the tallest glyph of
// the last) over the glyphs' boxes only, without drawing them. Where each glyph goes depends on the
// width alone, so the atlas can be made just this tall and baked once.
int packedHeight(const stbtt_fontinfo& info, float scale, int width) {
    int x = 1, y = 1, bottom = 1;
    for (int i = 0; i < kCharCount; ++i) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&info, stbtt_FindGlyphIndex(&info, kFirstChar + i), scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (x + w + 1 >= width) y = bottom, x = 1;
        x += w + 1;
        bottom = std::max(bottom, y + h + 1);
    }
    return bottom + 1;  // the baker wants a texel row to spare below the last
}

std::string& cacheDir() {
    static std::string dir;
    return dir;
}

// A kept atlas: the magic line names what it holds and how it was baked (a new way of baking or
// packing is a new line); then its width and height (4 bytes each, the machine's order), the glyphs
// as this build lays them out, the coverage.
constexpr char kAtlasMagic[] = "tiltline font atlas 1: Latin-1 32..255, stb_truetype baked\n";
constexpr std::size_t kAtlasHead = 8 + sizeof(FontAtlas::glyphs);
constexpr int kMaxSide = 4096;

std::unique_ptr<FontAtlas> fromKept(const std::string& bytes, int pixelSize) {
    if (bytes.size() < kAtlasHead) return nullptr;
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    std::int32_t side[2];
    std::memcpy(side, bytes.data(), sizeof side);
    if (side[0] <= 0 || side[1] <= 0 || side[0] > kMaxSide || side[1] > kMaxSide ||
        bytes.size() != kAtlasHead + static_cast<std::size_t>(side[0]) * static_cast<std::size_t>(side[1]))
        return nullptr;
    atlas->width = side[0];
    atlas->height = side[1];
    std::memcpy(atlas->glyphs.data(), bytes.data() + 8, sizeof atlas->glyphs);
    atlas->pixels.resize(bytes.size() - kAtlasHead);
    std::memcpy(atlas->pixels.data(), bytes.data() + kAtlasHead, atlas->pixels.size());
    return atlas;
}

std::string keptBytes(const FontAtlas& atlas) {
    std::string bytes(kAtlasHead + atlas.pixels.size(), '\0');
    const std::int32_t side[2] = {atlas.width, atlas.height};
    std::memcpy(bytes.data(), side, sizeof side);
    std::memcpy(bytes.data() + 8, atlas.glyphs.data(), sizeof atlas.glyphs);
    std::memcpy(bytes.data() + kAtlasHead, atlas.pixels.data(), atlas.pixels.size());
    return bytes;
}

}  // namespace

void Font::setCacheDir(std::string dir) { cacheDir() = std::move(dir); }

std::string Font::keptFile(int pixelSize, std::string& key) const {
    if (cacheDir().empty()) return "";
    // The font file as it is now: a font updated or replaced under the same name is baked anew.
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(path_, error);
    if (error) return "";
    key = path_ + '\n' + std::to_string(file_.size()) + '\n' + std::to_string(static_cast<long long>(changed.time_since_epoch().count())) +
          '\n' + std::to_string(pixelSize) + '\n';
    return render::cache::path(cacheDir(), "font", key, ".atlas");
}

const FontAtlas& Font::atlas(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 6, 200);
    auto& slot = atlases_[pixelSize];
    if (slot) return *slot;
    std::string key;
    const std::string file = keptFile(pixelSize, key);
    if (!file.empty())
        if (const auto bytes = render::cache::read(file, kAtlasMagic, key, kAtlasHead + std::size_t{kMaxSide} * kMaxSide))
            slot = fromKept(*bytes, pixelSize);
    if (!slot) {
        slot = bake(pixelSize);
        if (!file.empty()) render::cache::write(file, kAtlasMagic, key, keptBytes(*slot));
    }
    return *slot;
}

std::unique_ptr<FontAtlas> Font::bake(int pixelSize) const {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    stbtt_fontinfo info;
    stbtt_InitFont(&info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    // The narrowest power-of-two width whose rows fit in a square, and only as tall as they are.
    int width = 128, height = packedHeight(info, scale, width);
    while (height > width && width < 4096) height = packedHeight(info, scale, width *= 2);
    atlas->width = width;
    atlas->height = height;
    atlas->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    std::array<stbtt_bakedchar, kCharCount> baked{};
    stbtt_BakeFontBitmap(file_.data(), 0, static_cast<float>(pixelSize), atlas->pixels.data(), width, height,
                         kFirstChar, kCharCount, baked.data());
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        atlas->glyphs[i] = {float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance};
    }
    return atlas;
}

float Font::measure(const std::string& line, int pixelSize) {
    const FontAtlas& a = atlas(pixelSize);
    float width = 0;
    for (int cp : latin1(line)) width += a.glyphs[cp - kFirstChar].advance;
    return width;
}

std::vector<GlyphQuad> Font::layout(const std::string& line, int pixelSize, glm::vec2 topLeft) {
    const FontAtlas& a = atlas(pixelSize);
    std::vector<GlyphQuad> quads;
    float x = topLeft.x;
    const float baseline = topLeft.y + ascent_ * static_cast<float>(a.pixelSize);
    for (int cp : latin1(line)) {
        const FontAtlas::Glyph& g = a.glyphs[cp - kFirstChar];
        if (g.x1 > g.x0) {
            const float w = g.x1 - g.x0, h = g.y1 - g.y0;
            quads.push_back({{std::round(x + g.xoff), std::round(baseline + g.yoff), w, h},
                             {g.x0 / a.width, g.y0 / a.height, g.x1 / a.width, g.y1 / a.height}});
        }
        x += g.advance;
    }
    return quads;
}

}  // namespace engine::ui
