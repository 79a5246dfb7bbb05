#pragma once
// Sound: an OpenAL Soft device and context when one is wanted (none in headless runs), the
// synthesised clips as buffers, the listener on the drawing camera, and the global listener volume.
// A device that cannot be opened is reported in the log and the game runs silent.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <set>
#include <vector>
#include <string>

#include "engine/core/Engine.h"

namespace engine::audio {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // With openDevice false (headless) nothing is heard, but every source keeps its state.
    AudioSystem(Engine& engine, bool openDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const { return context_ != nullptr; }
    // Opens the default sound device, for sources that come to life from now on; without one, says
    // why in the log and the game runs silent. Returns hasDevice().
    bool openDevice();

    // The global volume every sound goes through, 0..1 (0 silences all).
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    // The volume of a channel, 0..1, that each of its sources' volume is multiplied by (1 for a
    // channel never set); the sound switch stays the listener volume over them all. A change is
    // heard from the next frame on.
    float channelVolume(const std::string& channel) const;
    void setChannelVolume(const std::string& channel, float volume);
    // Pauses every sound (while the window is minimised), and resumes them.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Where the listener is; with follow set, it is asked once a frame for the drawing camera.
    void setListenerPose(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 listenerPosition() const { return listenerPosition_; }
    void follow(std::function<const Transform*()> camera) { follow_ = std::move(camera); }

    // Sources' fields and poses to the sound, once a frame.
    void afterLateUpdate() override;

    // For AudioSource: the OpenAL buffer of a clip (0 for an unknown clip or without a device).
    unsigned bufferFor(const std::string& clip);
    void attach(AudioSource& source) { sources_.insert(&source); }
    void detach(AudioSource& source) { sources_.erase(&source); }
    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::map<std::string, unsigned> buffers_;
    std::set<AudioSource*> sources_;
    std::vector<AudioSource*> walked_;
    float listenerVolume_ = 1;
    std::map<std::string, float> channels_;
    bool paused_ = false;
    glm::vec3 listenerPosition_{0};
    glm::quat listenerRotation_{1, 0, 0, 0};
    std::function<const Transform*()> follow_;
};

// Registers the audio component types and their methods (play, stop).
void registerTypes(TypeRegistry& types);

}  // namespace engine::audio
