/*
 * Plays one clip either through an OpenAL source or, when source_ is 0, by counting time in
 * playing_ and played_. onLive attaches the component to the audio system, which then calls sync
 * once a frame; onDead detaches it before release frees the sound. Once system_ is null, play does
 * nothing.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine::audio {

void AudioSource::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("pitch", pitch);
    v.field("volume", volume);
    v.field("channel", channel);
    v.field("loop", loop);
    v.field("playOnAwake", playOnAwake);
    v.field("spatial", spatial);
    v.field("minDistance", minDistance);
    v.field("maxDistance", maxDistance);
}

void AudioSource::onLive() {
    system_ = engine().system<AudioSystem>();
    if (!system_) return;
    system_->attach(*this);
    // The source must exist before play below, or the start would only reach the silent clock.
    if (system_->hasDevice()) alGenSources(1, &source_);
    if (playOnAwake) play();
}

void AudioSource::onDead() {
    if (system_) system_->detach(*this);
    release();
}

void AudioSource::release() {
    stop();
    if (source_) alDeleteSources(1, &source_);
    source_ = 0;
    boundClip_.clear();
    system_ = nullptr;
}

void AudioSource::play() {
    if (!system_) return;
    playing_ = true;
    played_ = 0;
    if (!source_) return;
    // Binds the clip and the current settings before the first sample is heard; 0 seconds adds no
    // playing time.
    sync(0);
    alSourceRewind(source_);
    alSourcePlay(source_);
}

void AudioSource::stop() {
    playing_ = false;
    played_ = 0;
    if (source_) alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
    if (!source_) return playing_;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioSource::sync(float seconds) {
    const float p = std::clamp(pitch, 0.01f, 4.0f);
    if (!source_) {
        if (!playing_) return;
        const std::optional<float> length = clipSeconds(clip);
        played_ += seconds * p;
        // A name with no recipe has no length, so it stops at its next sync.
        if (!length) playing_ = false;
        else if (played_ >= *length) {
            // A 0.4 s loop that reaches 0.45 s goes on from 0.05 s; the 1e-3 floor keeps fmod from
            // dividing by zero.
            if (loop) played_ = std::fmod(played_, std::max(*length, 1e-3f));
            else playing_ = false;
        }
        return;
    }
    if (boundClip_ != clip) {
        // A new clip needs the source stopped before its buffer can change.
        const bool wasPlaying = isPlaying();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(system_->bufferFor(clip)));
        boundClip_ = clip;
        if (wasPlaying) alSourcePlay(source_);
    }
    alSourcef(source_, AL_PITCH, p);
    alSourcef(source_, AL_GAIN, std::clamp(volume, 0.0f, 1.0f) * system_->channelVolume(channel));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.0f));
    alSourcef(source_, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
    alSourcef(source_, AL_ROLLOFF_FACTOR, 1);
    // A non-spatial source sits at the origin relative to the listener, so moving the listener
    // does not change it.
    alSourcei(source_, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    const glm::vec3 at = spatial ? transform().position() : glm::vec3{0};
    // z is negated as in AudioSystem's toAl, since OpenAL is right-handed.
    alSource3f(source_, AL_POSITION, at.x, at.y, -at.z);
}

}  // namespace engine::audio
