#pragma once
// The UI's own small 2D pass: uploads a DrawList and draws it over whatever the current GL context
// holds, with blending and no depth test. Needs a current OpenGL 3.3 core context for its whole
// life; destroy it while that context is still current.
#include <map>
#include <memory>
#include <string>

#include "engine/render/GlProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/DrawList.h"

namespace engine {
class Log;
}

namespace engine::ui {

class UiRenderer {
public:
    // Pictures are read from below `assetRoot` ("" = the working directory); failures go to `log`.
    UiRenderer(const std::string& assetRoot, Log& log);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws into the whole viewport of a window `width` × `height` pixels.
    void draw(const DrawList& list, int width, int height);

private:
    unsigned textureFor(const FontAtlas* atlas);

    render::GlProgram shapes_, glyphs_;
    // Made when first drawn with: pictures, and gradients (colour from the corners alone).
    std::unique_ptr<render::GlProgram> pictures_, plain_;
    unsigned vao_ = 0, vbo_ = 0;
    render::TextureCache pictureFiles_;
    std::size_t capacity_ = 0;  // vertices the buffer holds
    std::map<const FontAtlas*, unsigned> textures_;
};

}  // namespace engine::ui
