/*
 * Turns a quality level into the numbers the renderer draws with, and finds a level from a name, a
 * stored number or the GL renderer's name.
 */
#include "engine/render/Quality.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine::render {

QualityLevel levelOf(Quality quality) {
    switch (quality) {
    case Quality::Low: return {false, 1, 0, 1.0f};
    case Quality::Medium: return {true, 1, 0, 1.0f};
    case Quality::High: return {true, 2, 4, 1.0f};
    }
    // Reached only by a value cast from outside the enum, which draws as medium.
    return {true, 1, 0, 1.0f};
}

const char* nameOf(Quality quality) {
    switch (quality) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
    }
    return "medium";
}

std::optional<Quality> qualityNamed(std::string_view name) {
    // Compares against nameOf, so reading and writing names cannot drift apart. Case matters.
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == nameOf(q)) return q;
    return std::nullopt;
}

std::optional<Quality> qualityFromSetting(int value) {
    // The range check relies on the enum's values having no gaps.
    if (value >= static_cast<int>(Quality::Low) && value <= static_cast<int>(Quality::High))
        return static_cast<Quality>(value);
    return std::nullopt;
}

Quality automaticQuality(std::string_view rendererName) {
    std::string lower(rendererName);
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (lower.find(software) != std::string::npos) return Quality::Medium;
    return Quality::High;
}

}  // namespace engine::render
