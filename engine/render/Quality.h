#pragma once
// Graphics quality levels: what each draws and at what cost. Medium is the picture as designed;
// high adds multisampled edges and sharper shadows; low leaves out the sun's shadows. None of them
// lowers the resolution (on a software rasteriser the scaling costs about what it saves); the
// player's ResolutionScale setting does, as a last resort.
#include <optional>
#include <string>
#include <string_view>

namespace engine::render {

enum class Quality { Low = 1, Medium = 2, High = 3 };

struct QualityLevel {
    bool shadows;           // the sun's shadow map
    int shadowDetail;       // the light's shadow map resolution is multiplied by this
    int samples;            // multisampling of the scene (0 = off)
    float resolutionScale;  // of the scene's pixels to the surface's, 0.25..1
};

QualityLevel levelOf(Quality quality);
const char* nameOf(Quality quality);
// "low", "medium" or "high"; nothing for any other text.
std::optional<Quality> qualityNamed(std::string_view name);
// A stored setting: 1 low, 2 medium, 3 high; nothing (choose automatically) for anything else.
std::optional<Quality> qualityFromSetting(int value);
// What to draw at when nobody chose: medium on a software rasteriser (llvmpipe, softpipe,
// SwiftShader), where every pixel costs CPU time, high on graphics hardware.
Quality automaticQuality(std::string_view rendererName);

}  // namespace engine::render
