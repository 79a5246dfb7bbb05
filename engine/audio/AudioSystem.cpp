/*
 * Owns the OpenAL device and context, the clip buffers and the listener, and drives the attached
 * sources. Each frame afterLateUpdate first moves the listener to the followed camera, then calls
 * sync on the sources, which may come back through bufferFor to have a clip synthesised and
 * uploaded on first use. A null context_ means running silent: volumes, pose and pause state are
 * still stored, but the calls that would pass them to OpenAL are skipped.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Transform.h"

namespace engine::audio {

namespace {

// OpenAL is right-handed; the world is left-handed. Mirroring z maps one onto the other.
glm::vec3 toAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }

}  // namespace

AudioSystem::AudioSystem(Engine& engine, bool wantDevice) : engine_(engine) {
    if (wantDevice) openDevice();
}

bool AudioSystem::openDevice() {
    if (context_) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        engine_.log.line("no sound device could be opened; the game runs silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was made so far, context before device, and leaves context_ null.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        engine_.log.line("no sound context could be made; the game runs silent");
        return false;
    }
    device_ = device;
    context_ = context;
    // Every source fades linearly from its min to its max distance, then stays silent.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // Applies a volume that was set before the device was opened.
    alListenerf(AL_GAIN, listenerVolume_);
    return true;
}

// Sources are released first because OpenAL refuses to delete a buffer still bound to a source.
// release does not call detach, so sources_ stays unchanged during the loop, and it clears the
// source's system_, so a later onDead does not reach back here.
AudioSystem::~AudioSystem() {
    // Sources outliving the system let go of it; their OpenAL objects go with the context.
    for (AudioSource* s : sources_) s->release();
    if (!context_) return;
    for (auto& [name, buffer] : buffers_) {
        (void)name;
        // The 0 kept for an unknown clip is ignored by OpenAL.
        alDeleteBuffers(1, &buffer);
    }
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(asDevice(device_));
}

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (context_) alListenerf(AL_GAIN, listenerVolume_);
}

float AudioSystem::channelVolume(const std::string& channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? 1.0f : it->second;
}

void AudioSystem::setChannelVolume(const std::string& channel, float volume) {
    channels_[channel] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!context_) return;
    ALCdevice* device = asDevice(device_);
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        using DeviceCall = void (*)(ALCdevice*);  // as OpenAL Soft's alext.h declares them
        auto pause = reinterpret_cast<DeviceCall>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<DeviceCall>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            paused ? pause(device) : resume(device);
            return;
        }
    }
    alcSuspendContext(static_cast<ALCcontext*>(context_));
    if (!paused) alcProcessContext(static_cast<ALCcontext*>(context_));
}

void AudioSystem::setListenerPose(const glm::vec3& position, const glm::quat& rotation) {
    // Stored even without a context, so listenerPosition answers in headless runs too.
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    if (!context_) return;
    const glm::vec3 p = toAl(position);
    // Local +z is forward and +y is up; both are mirrored like the position, so left and right
    // stay correct.
    const glm::vec3 at = toAl(rotation * glm::vec3{0, 0, 1});
    const glm::vec3 up = toAl(rotation * glm::vec3{0, 1, 0});
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::afterLateUpdate() {
    // With no camera returned, the listener stays where it was.
    if (follow_)
        if (const Transform* camera = follow_()) setListenerPose(camera->position(), camera->rotation());
    // Unscaled time, so slow motion does not slow the clips that are only counted; 0 while paused
    // holds their place.
    const float seconds = paused_ ? 0.0f : engine_.time.unscaledDeltaTime;
    // A copy to walk, in case a source comes or goes meanwhile; kept to save making one a frame.
    walked_.assign(sources_.begin(), sources_.end());
    for (AudioSource* s : walked_) s->sync(seconds);
}

unsigned AudioSystem::bufferFor(const std::string& clip) {
    if (!context_) return 0;
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    const ClipData* data = synthesize(clip);
    if (!data) {
        engine_.log.line("no sound clip named " + clip + "; the synthesiser makes: engine, impact, bones, crowd, "
                         "boost, blast, glass, wood, fall, jingle, click");
        // The 0 is cached too, so an unknown name is looked up and logged just once.
        return buffers_[clip] = 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, data->samples.data(),
                 static_cast<ALsizei>(data->samples.size() * sizeof(std::int16_t)), data->sampleRate);
    return buffers_[clip] = buffer;
}

void registerTypes(TypeRegistry& types) {
    TypeInfo& source = types.add<AudioSource>();
    TypeRegistry::method(source, "Play", &AudioSource::play);
    TypeRegistry::method(source, "Stop", &AudioSource::stop);
}

}  // namespace engine::audio
