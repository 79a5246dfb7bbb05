// A font's atlas for a pixel size: baked once, as tall as its rows need, and every glyph the same
// coverage and metrics as in a square atlas grown until everything fits.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/ui/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::ui {
namespace {

TEST(Font, AnAtlasHoldsEveryGlyphAsASquareOneWould) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(ttf.empty());
    for (int size : {9, 28, 150}) {
        const FontAtlas& atlas = Font::bold().atlas(size);
        // The square: twice as wide until all 224 characters fit.
        int side = 128;
        std::vector<unsigned char> square;
        std::array<stbtt_bakedchar, 224> baked{};
        for (;; side *= 2) {
            square.assign(static_cast<std::size_t>(side) * side, 0);
            if (stbtt_BakeFontBitmap(ttf.data(), 0, static_cast<float>(size), square.data(), side, side, 32, 224,
                                     baked.data()) > 0)
                break;
        }
        EXPECT_EQ(atlas.width, side) << size;
        EXPECT_LE(atlas.height, side) << size;
        int differ = 0;
        for (int i = 0; i < 224; ++i) {
            const stbtt_bakedchar& b = baked[i];
            const FontAtlas::Glyph& g = atlas.glyphs[i];
            ASSERT_EQ(g.x0, b.x0);
            ASSERT_EQ(g.y1, b.y1);
            ASSERT_EQ(g.advance, b.xadvance);
            ASSERT_EQ(g.yoff, b.yoff);
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x)
                    differ += atlas.pixels[static_cast<std::size_t>(y) * atlas.width + x] != square[static_cast<std::size_t>(y) * side + x];
        }
        EXPECT_EQ(differ, 0) << size;
    }
    EXPECT_LT(Font::bold().atlas(150).height, Font::bold().atlas(150).width) << "no empty rows below the last glyph";
}

// A font that cannot be read or is no font is an error naming the file, never a read past its end.
TEST(Font, AMissingEmptyOrForeignFileIsAnErrorNamingIt) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tiltline-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "short.ttf") << "true";
    std::ofstream(dir / "text.ttf") << std::string(4096, 'x');
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing.ttf", "cannot read the font"},
        {"", "cannot read the font"},  // the folder itself
        {"empty.ttf", "is not a TrueType font"},
        {"short.ttf", "is not a TrueType font"},
        {"text.ttf", "is not a TrueType font"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.file).string();
        try {
            Font font(path);
            ADD_FAILURE() << c.file << " made a font";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.file << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.file << ": " << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

// With a cache folder an atlas is baked once and read back by the next run: what the file holds is
// what is drawn, and a file cut short or for another font file is baked over, whole again.
TEST(Font, AKeptAtlasIsTheBakedOneAndABadFileIsBakedOver) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tiltline-font-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const FontAtlas& baked = Font::bold().atlas(28);  // before the folder: nothing kept
    Font::setCacheDir(dir.string());
    const auto same = [&](const FontAtlas& a) {
        return a.width == baked.width && a.height == baked.height && a.pixels == baked.pixels &&
               std::memcmp(a.glyphs.data(), baked.glyphs.data(), sizeof a.glyphs) == 0;
    };
    const auto files = [&] {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path());
        return out;
    };
    EXPECT_TRUE(same(Font(ttf).atlas(28))) << "baked, and kept";
    ASSERT_EQ(files().size(), 1u) << "one file, nothing half written beside it";
    const fs::path kept = files()[0];
    const auto size = fs::file_size(kept);
    EXPECT_TRUE(same(Font(ttf).atlas(28))) << "read back";

    {  // one texel of the kept coverage changed: the next run draws it so
        std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\x7f');
    }
    EXPECT_EQ(Font(ttf).atlas(28).pixels.back(), 0x7f);
    EXPECT_NE(baked.pixels.back(), 0x7f);

    fs::resize_file(kept, size - 100);
    EXPECT_TRUE(same(Font(ttf).atlas(28))) << "a file cut short is baked over";
    EXPECT_EQ(fs::file_size(kept), size);

    const fs::path copy = dir / "copy.ttf";
    fs::copy_file(ttf, copy);
    fs::last_write_time(copy, fs::last_write_time(ttf) + std::chrono::hours(1));
    EXPECT_TRUE(same(Font(copy.string()).atlas(28)));
    EXPECT_EQ(files().size(), 3u) << "another font file, another atlas file";

    Font::setCacheDir("");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::ui
