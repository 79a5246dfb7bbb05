#pragma once
// The player's own controls and sound volumes, kept in the store under keys of their own (see
// SettingsKeys.h) and put in play with the first scene of a run (PlayerSettings, in
// parts/RunWide.json); the settings menu changes them (ControlsMenu, VolumeMenu).
//
// A stored value that is no key or button, or no volume, is left out: the default takes its
// place and the log says which key it was. Nothing about them ever stops the game.
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// The stored bindings over the defaults, each slot on its own.
void applyStoredControls(engine::Engine& engine);
// Every slot of every action into the store, as it is in play now.
void storeControls(engine::Engine& engine);

inline constexpr int kFullVolume = 100;  // percent
// A channel's stored volume in percent (kFullVolume when never written or damaged).
int storedVolume(engine::Engine& engine, const std::string& channel);
// Stores a channel's volume (clamped to 0..100) and makes it heard at once.
void setVolume(engine::Engine& engine, const std::string& channel, int percent);
// Every stored channel volume to the sound.
void applyStoredVolumes(engine::Engine& engine);

class PlayerSettings final : public engine::Behaviour {
    TILT_COMPONENT(PlayerSettings)
public:
    void awake() override;
};

}  // namespace game
