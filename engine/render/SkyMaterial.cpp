/*
 * Holds the table of built-in skies and finds a component's look in it by preset name, falling
 * back to the first entry.
 */
#include "engine/render/SkyMaterial.h"

#include <array>
#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::render {
namespace {

// Values follow the order of SkyLook's fields, so reordering the struct means reordering these.
// Day must stay first, as look() falls back to entry 0.
const std::array<std::pair<const char*, SkyLook>, 3> kPresets{{
    {"day",
     {{0.16f, 0.38f, 0.78f}, {0.62f, 0.78f, 0.93f}, {0.36f, 0.34f, 0.30f}, glm::normalize(glm::vec3(-0.4f, 0.55f, 0.75f)),
      {1.0f, 0.97f, 0.88f}, 0.0012f, 0.35f, 0.45f, 0.0f, {1.0f, 1.0f, 1.0f}}},
    {"sunset",
     {{0.20f, 0.18f, 0.42f}, {0.98f, 0.55f, 0.28f}, {0.28f, 0.17f, 0.15f}, glm::normalize(glm::vec3(0.5f, 0.08f, 0.86f)),
      {1.0f, 0.78f, 0.45f}, 0.0025f, 0.9f, 0.3f, 0.0f, {1.0f, 0.72f, 0.5f}}},
    {"night",
     {{0.01f, 0.015f, 0.05f}, {0.06f, 0.09f, 0.19f}, {0.03f, 0.03f, 0.05f}, glm::normalize(glm::vec3(-0.35f, 0.5f, 0.8f)),
      {0.85f, 0.9f, 1.0f}, 0.0009f, 0.25f, 0.12f, 1.0f, {0.32f, 0.4f, 0.62f}}},
}};

}  // namespace

// Names must match exactly: "Day" is unknown.
bool SkyMaterial::knownPreset(const std::string& name) {
    for (const auto& [n, look] : kPresets)
        if (name == n) return true;
    return false;
}

// Searched afresh on each call, so a changed preset shows at the next one.
SkyLook SkyMaterial::look() const {
    for (const auto& [n, look] : kPresets)
        if (preset == n) return look;
    return kPresets[0].second;
}

// Only logs; the bad name stays in preset.
void SkyMaterial::onLive() {
    if (!knownPreset(preset))
        engine().log.line("SkyMaterial on '" + gameObject().name() + "': unknown preset '" + preset +
                          "'; use day, sunset or night (showing day)");
}

}  // namespace engine::render
