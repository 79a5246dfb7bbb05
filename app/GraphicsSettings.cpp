/*
 * Passes the quality and resolution scale to the renderer, taking the quality from the command
 * line when it names a known one and from the store otherwise.
 */
#include "app/GraphicsSettings.h"

namespace app {

void applyGraphicsSettings(const engine::SettingsStore& store, const std::string& commandLineQuality,
                           engine::render::RenderSystem& render) {
    using namespace engine::render;
    if (commandLineQuality == "auto") render.setQuality(std::nullopt);
    else if (auto named = qualityNamed(commandLineQuality)) render.setQuality(named);
    else render.setQuality(qualityFromSetting(store.getInt(kQualityKey)));

    const int percent = store.getInt(kResolutionScaleKey);
    // A stored 75 becomes 0.75; a value outside the range is passed as 0, which leaves the scale
    // to the quality.
    render.setResolutionScale(percent >= 25 && percent <= 100 ? static_cast<float>(percent) / 100 : 0);
}

}  // namespace app
