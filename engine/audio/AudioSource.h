#pragma once
// A sound that plays from its object: a synthesised clip (see Synth.h) with pitch, volume, loop and
// a linear fall-off with distance from the listener. Field changes reach the sound once a frame,
// after the late updates. Without a sound device a source keeps all its state and its playing
// time runs as if it were heard.
#include <string>

#include "engine/core/Component.h"

namespace engine::audio {

class AudioSystem;

class AudioSource final : public Component {
    TILT_COMPONENT(AudioSource)
public:
    std::string clip;          // clip name
    float pitch = 1;           // playback speed, 0.01..4 (1 = as made)
    float volume = 1;          // 0..1, times its channel's volume (AudioSystem::setChannelVolume)
    std::string channel = "effects";  // the group whose volume it follows: "engine", "music", ...
    bool loop = false;
    bool playOnAwake = true;   // starts each time the source comes to life (its object switched on)
    bool spatial = true;       // false: heard at the listener, whatever the distance
    float minDistance = 1;     // world units; full volume up to here
    float maxDistance = 500;   // world units; silent from here on, linear in between
    void fields(FieldVisitor& v) override;

    void play();
    void stop();
    bool isPlaying() const;
    // The OpenAL source, 0 without a device (for tools and tests that read its state).
    unsigned alSource() const { return source_; }

    // Called by AudioSystem once a frame: fields and pose to the sound, and playing time on.
    void sync(float seconds);
    // Called by AudioSystem as it goes away: the source stops and forgets the system.
    void release();

protected:
    void onLive() override;
    void onDead() override;

private:
    AudioSystem* system_ = nullptr;
    unsigned source_ = 0;      // the OpenAL source, 0 without a device
    std::string boundClip_;    // the clip the source holds
    bool playing_ = false;     // without a device: whether it would be heard
    float played_ = 0;         // without a device: seconds into the clip
};

}  // namespace engine::audio
