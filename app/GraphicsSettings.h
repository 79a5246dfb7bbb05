#pragma once
// The player's graphics settings, kept in the settings store under keys of their own:
//   "GraphicsQuality"  1 low, 2 medium, 3 high; absent or anything else: chosen by the renderer
//                      (medium on a software rasteriser, high on graphics hardware);
//   "ResolutionScale"  the percentage of the window's resolution the scene is drawn at, 25..100;
//                      absent or anything else: the quality's own.
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"

namespace app {

inline constexpr const char* kQualityKey = "GraphicsQuality";
inline constexpr const char* kResolutionScaleKey = "ResolutionScale";

// Sets the renderer's quality and resolution scale from the store; `commandLineQuality` ("low",
// "medium", "high", or "auto" for the renderer's choice; "" = none) wins over the stored quality
// for this run and is not stored.
void applyGraphicsSettings(const engine::SettingsStore& store, const std::string& commandLineQuality,
                           engine::render::RenderSystem& render);

}  // namespace app
