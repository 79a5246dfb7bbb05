#pragma once
// The sounds the level run adds at run time: the crash sounds a wheel or the rider's body carries
// (bones cracking, the impact, the crowd), made at start as sources that wait to be played.
#include <initializer_list>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// A new source on `on` with `clip`: not playing until asked, fading linearly with distance.
engine::Ref<engine::audio::AudioSource> addSoundSource(engine::GameObject& on, const std::string& clip);

// Starts every source that exists (a source that was never made is skipped).
void playAll(std::initializer_list<const engine::Ref<engine::audio::AudioSource>*> sources);

// Starts the first audio source on `object`, if it has one; false when it has none.
bool playOwnSound(engine::GameObject& object);

}  // namespace game
