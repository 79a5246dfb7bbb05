/*
 * Carries key bindings and channel volumes between the settings store and the running UI and audio
 * systems. At awake the stored bindings are laid over the defaults, then the stored volumes go to
 * their channels. Later changes come back through storeControls and setVolume. No state is kept
 * here: each call looks up its systems again.
 */
#include "game/flow/PlayerSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Controls.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/SettingsKeys.h"

namespace game {

namespace {

using engine::input::Device;

engine::ui::UiSystem* ui(engine::Engine& engine) { return engine.system<engine::ui::UiSystem>(); }

}  // namespace

void applyStoredControls(engine::Engine& engine) {
    engine::ui::UiSystem* system = ui(engine);
    engine::SettingsStore* store = engine.system<engine::SettingsStore>();
    if (!system || !store) return;
    // Starts from the defaults, not the bindings in play, so a slot without a usable stored code
    // gets its default back.
    std::vector<engine::input::ControlAction> actions = system->controls().defaults().actions;
    for (engine::input::ControlAction& a : actions)
        for (const Device device : {Device::Keyboard, Device::Gamepad})
            for (int i = 0; i < engine::input::kSlots; ++i) {
                const std::string key = keys::binding(a.name, device == Device::Gamepad, i + 1);
                // An absent key reads as 0, which is also the code of an empty slot; without this
                // test, unwritten slots would lose their defaults.
                if (!store->hasKey(key)) continue;
                const std::int32_t code = store->getInt(key);
                const std::optional<std::string> name = engine::input::controlName(code);
                // An empty name is a cleared slot and passes for both devices; a controller button
                // stored under a "Key_" key is refused.
                if (!name || (!name->empty() && engine::input::deviceOf(*name) != device)) {
                    engine.log.line("stored " + key + " = " + std::to_string(code) + " is no " +
                                    (device == Device::Keyboard ? "key" : "controller button") +
                                    "; the default is used");
                    continue;
                }
                a.slot(device, i) = *name;
            }
    system->controls().setActions(std::move(actions));
}

void storeControls(engine::Engine& engine) {
    engine::ui::UiSystem* system = ui(engine);
    engine::SettingsStore* store = engine.system<engine::SettingsStore>();
    if (!system || !store) return;
    // A slot whose name has no code is stored as 0, an empty slot.
    for (const engine::input::ControlAction& a : system->controls().actions())
        for (const Device device : {Device::Keyboard, Device::Gamepad})
            for (int i = 0; i < engine::input::kSlots; ++i)
                store->setInt(keys::binding(a.name, device == Device::Gamepad, i + 1),
                              engine::input::controlCode(a.slot(device, i)).value_or(0));
}

int storedVolume(engine::Engine& engine, const std::string& channel) {
    engine::SettingsStore* store = engine.system<engine::SettingsStore>();
    const std::string key = keys::volume(channel);
    // Needs hasKey because an absent key would read as 0, a valid volume that means silence.
    if (!store || !store->hasKey(key)) return kFullVolume;
    const int v = store->getInt(key);
    if (v >= 0 && v <= kFullVolume) return v;
    engine.log.line("stored " + key + " = " + std::to_string(v) + " is no volume (0 to 100); full volume is used");
    return kFullVolume;
}

void setVolume(engine::Engine& engine, const std::string& channel, int percent) {
    // Callers may pass a sum beyond the range: 95 + 10 is stored as 100 and reaches the audio as
    // 1.0.
    percent = std::clamp(percent, 0, kFullVolume);
    if (auto* store = engine.system<engine::SettingsStore>()) store->setInt(keys::volume(channel), percent);
    if (auto* audio = engine.system<engine::audio::AudioSystem>())
        audio->setChannelVolume(channel, static_cast<float>(percent) / kFullVolume);
}

void applyStoredVolumes(engine::Engine& engine) {
    engine::SettingsStore* store = engine.system<engine::SettingsStore>();
    auto* audio = engine.system<engine::audio::AudioSystem>();
    if (!store || !audio) return;
    const std::string prefix = keys::kVolumePrefix;
    for (const auto& [key, value] : store->all()) {
        (void)value;
        // Matches at position 0 only; "Volume_music" gives the channel "music".
        if (key.rfind(prefix, 0) != 0) continue;
        const std::string channel = key.substr(prefix.size());
        // Read again through storedVolume, so an out-of-range value is logged and replaced by full
        // volume.
        audio->setChannelVolume(channel, static_cast<float>(storedVolume(engine, channel)) / kFullVolume);
    }
}

void PlayerSettings::awake() {
    applyStoredControls(engine());
    applyStoredVolumes(engine());
}

}  // namespace game
