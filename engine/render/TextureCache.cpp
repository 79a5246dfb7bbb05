/*
 * Turns an image path into a GL texture and remembers the outcome, so a later request for the same
 * path is a map lookup. A new path is confined to the content folder, its size is checked, and it
 * is then decoded and uploaded with mipmaps. Failures end in a log line and the id 0.
 */
#include "engine/render/TextureCache.h"

#include <stb_image.h>

#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"

namespace engine::render {

namespace {
constexpr int kLargestSide = 8192;  // pixels; what every GL 3.3 driver takes, and a bound on memory
}  // namespace

// Deletes GL objects, so the context they were made in has to be current still.
TextureCache::~TextureCache() {
    for (auto& [path, id] : textures_)
        if (id) glDeleteTextures(1, &id);
}

GLuint TextureCache::get(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    const std::optional<std::string> full = insideContent(root_, root_, path);
    int w = 0, h = 0, channels = 0;
    // The header alone gives the size here, so an oversized picture is refused before its pixels
    // are decoded: 8192×8192 at 4 bytes is already 256 MiB.
    const bool fits = full && stbi_info(full->c_str(), &w, &h, &channels) && w <= kLargestSide && h <= kLargestSide;
    stbi_uc* pixels = fits ? stbi_load(full->c_str(), &w, &h, &channels, 4) : nullptr;
    GLuint id = 0;
    if (!full) {
        log_.line("texture " + quoted(path) + " is not a file below the content folder " + quoted(root_) +
                  "; drawing its objects in their colour only");
    } else if (w > kLargestSide || h > kLargestSide) {
        log_.line("texture " + quoted(*full) + " is " + std::to_string(w) + "×" + std::to_string(h) + ", more than " +
                  std::to_string(kLargestSide) + " pixels a side; drawing its objects in their colour only");
    } else if (!pixels) {
        log_.line("texture " + quoted(*full) + " cannot be read (" + stbi_failure_reason() +
                  "); drawing its objects in their colour only");
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Stored as sRGB so that sampling hands the shader linear colour.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(pixels);
    }
    // Failures are stored too, as 0, which keeps a bad path from being read and logged again.
    textures_.emplace(path, id);
    return id;
}

}  // namespace engine::render
