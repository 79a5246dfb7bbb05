/*
 * Shows each sound channel's stored volume as a bar and a percentage, and changes it by fixed
 * steps. start measures the full bars and draws every row; a button press then goes through
 * change, which stores the new volume and redraws that row. The three scene lists are matched by
 * index.
 */
#include "game/flow/VolumeMenu.h"

#include <stdexcept>

#include "engine/ui/Layout.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/Steps.h"

namespace game {

void VolumeMenu::fields(engine::FieldVisitor& v) {
    v.field("volumePanel", volumePanel);
    v.field("channels", channels);
    v.field("bars", bars);
    v.field("values", values);
}

bool VolumeMenu::attempt(const char* name, const std::function<void()>& body) {
    return attemptOperation(engine(), "VolumeMenu", name, body);
}

void VolumeMenu::start() {
    attempt("start", [&] {
        if (bars.size() != channels.size() || values.size() != channels.size())
            throw std::runtime_error("the volume panel needs one bar and one value per channel");
        for (std::size_t i = 0; i < channels.size(); ++i) {
            auto* rect = need(bars[i], "bar of " + channels[i]).getComponent<engine::ui::UiRect>();
            if (!rect) throw std::runtime_error("the bar of " + channels[i] + " has no UiRect");
            // The full width must be taken before show shrinks the bar, as later widths are
            // computed from it.
            barWidths_.push_back(rect->size.x);
            show(i);
        }
    });
}

void VolumeMenu::show(std::size_t i) {
    const int percent = storedVolume(engine(), channels[i]);
    need(values[i], "value of " + channels[i]).text = std::to_string(percent) + "%";
    engine::GameObject& bar = need(bars[i], "bar of " + channels[i]);
    // A size of 0 would fill the whole track: an empty bar is hidden instead.
    bar.setActive(percent > 0);
    // A full width of 200 at 30 percent gives 60. A row whose width start never measured keeps its
    // size.
    if (auto* rect = bar.getComponent<engine::ui::UiRect>(); rect && i < barWidths_.size())
        rect->size.x = barWidths_[i] * static_cast<float>(percent) / kFullVolume;
}

void VolumeMenu::change(int channel, int by) {
    // The sign of the step picks the name that appears in the log.
    attempt(by < 0 ? "volumeDown" : "volumeUp", [&] {
        if (channel < 0 || channel >= static_cast<int>(channels.size()))
            throw std::runtime_error("no sound channel " + std::to_string(channel));
        const std::string& name = channels[static_cast<std::size_t>(channel)];
        // The sum may leave 0 to 100, as in 0 - 10; setVolume clamps it, and show then reads back
        // what was stored.
        setVolume(engine(), name, storedVolume(engine(), name) + by);
        show(static_cast<std::size_t>(channel));
    });
}

void VolumeMenu::volumeDown(int channel) { change(channel, -kStep); }
void VolumeMenu::volumeUp(int channel) { change(channel, kStep); }

void VolumeMenu::openVolume() {
    attempt("openVolume", [&] { setShown(volumePanel, "volumePanel", true); });
}

void VolumeMenu::closeVolume() {
    attempt("closeVolume", [&] { setShown(volumePanel, "volumePanel", false); });
}

}  // namespace game
