// Sound on OpenAL Soft's null backend (a real device that plays into nothing), and without a
// device as in headless runs.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using engine::audio::AudioSource;
using engine::audio::AudioSystem;

// Tests set fields on a source, run a frame, and then ask OpenAL itself what arrived, so they
// check the whole way from the component to the device. Those that open without a device can look
// at the component's own state alone.
class AudioTest : public ::testing::Test {
protected:
    // The device opens before the engine's objects, and closes after them.
    void open(bool device) {
        // Must be set before the AudioSystem is made, because OpenAL Soft picks its backend when
        // it starts up. The last argument replaces a value already in the environment.
        setenv("ALSOFT_DRIVERS", "null", 1);
        audio = std::make_unique<AudioSystem>(engine, device);
        engine.addSystem(*audio);
    }
    ~AudioTest() override {
        // The sources go first, while the audio system still exists; then the engine lets go of
        // the system. The members are destroyed after this body in reverse order, so audio goes
        // before engine.
        engine.world.clear();
        if (audio) engine.removeSystem(*audio);
    }
    // A source set up before it comes to life, as a scene file makes it.
    AudioSource& source(const std::string& clip, const std::function<void(AudioSource&)>& setUp = {},
                        glm::vec3 at = {0, 0, 0}) {
        engine::GameObject& o = engine.world.create("Source");
        // Inactive while it is being set up, so that the clip, the position and fields such as
        // playOnAwake are in place when the object wakes at the setActive(true) below.
        o.setActive(false);
        o.transform().setPosition(at);
        AudioSource& s = o.addComponent<AudioSource>();
        s.clip = clip;
        // Runs after the clip is assigned, so the callback sees it and has the last word on every
        // field.
        if (setUp) setUp(s);
        o.setActive(true);
        return s;
    }
    void frame() { engine.frame(1.0f / 60); }

    engine::Engine engine;
    std::unique_ptr<AudioSystem> audio;
};

// OpenAL leaves the variable alone when a query fails, so -1 comes back then, a value that none of
// the tests expect.
float sourceFloat(const AudioSource& s, ALenum what) {
    ALfloat v = -1;
    alGetSourcef(s.alSource(), what, &v);
    return v;
}

TEST_F(AudioTest, PitchVolumeAndLoopReachTheSourceEachFrame) {
    open(true);
    ASSERT_TRUE(audio->hasDevice()) << "OpenAL Soft's null backend did not open";
    AudioSource& s = source("engine", [](AudioSource& a) { a.loop = true; });
    frame();
    ASSERT_NE(s.alSource(), 0u);
    EXPECT_TRUE(s.isPlaying()) << "plays on awake";

    struct Case {
        float pitch, volume, pitchHeard, volumeHeard;
    };
    // The last two rows go out of range: pitch is held between 0.01 and 4, and volume between 0
    // and 1. Pitch stops short of 0 because OpenAL accepts none but positive values.
    for (const Case& c : {Case{1.5f, 0.3f, 1.5f, 0.3f}, Case{0.5f, 1, 0.5f, 1}, Case{9, 2, 4, 1}, Case{0, -1, 0.01f, 0}}) {
        s.pitch = c.pitch;
        s.volume = c.volume;
        frame();
        EXPECT_FLOAT_EQ(sourceFloat(s, AL_PITCH), c.pitchHeard) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(sourceFloat(s, AL_GAIN), c.volumeHeard) << "volume " << c.volume;
    }
    ALint looping = AL_FALSE;
    alGetSourcei(s.alSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
}

// A source's gain is its volume times its channel's; a source names no channel: it is an effect.
TEST_F(AudioTest, ChannelVolumesScaleTheirSourcesExactly) {
    open(true);
    ASSERT_TRUE(audio->hasDevice());
    AudioSource& engineSound = source("engine", [](AudioSource& s) {
        s.channel = "engine";
        s.volume = 0.6f;
    });
    AudioSource& hit = source("impact", [](AudioSource& s) { s.volume = 0.8f; });
    AudioSource& tune = source("jingle", [](AudioSource& s) { s.channel = "music"; });
    EXPECT_EQ(hit.channel, "effects");
    struct Case {
        float engine, effects, music;
        float heardEngine, heardHit, heardTune;
    };
    // Each gain is the product of the source's volume and its channel's, as in 0.6 · 0.5 = 0.3 for
    // the engine and 0.8 · 0.25 = 0.2 for the hit. In the last row the channel values are clamped
    // first, 2 to 1 and -1 to 0, which gives 0.6 and 0.
    for (const Case& c : {Case{1, 1, 1, 0.6f, 0.8f, 1}, Case{0.5f, 0.25f, 1, 0.3f, 0.2f, 1},
                          Case{0, 0.5f, 0.7f, 0, 0.4f, 0.7f}, Case{2, -1, 0.1f, 0.6f, 0, 0.1f}}) {
        audio->setChannelVolume("engine", c.engine);
        audio->setChannelVolume("effects", c.effects);
        audio->setChannelVolume("music", c.music);
        frame();
        EXPECT_FLOAT_EQ(sourceFloat(engineSound, AL_GAIN), c.heardEngine) << "engine at " << c.engine;
        EXPECT_FLOAT_EQ(sourceFloat(hit, AL_GAIN), c.heardHit) << "effects at " << c.effects;
        EXPECT_FLOAT_EQ(sourceFloat(tune, AL_GAIN), c.heardTune) << "music at " << c.music;
    }
    EXPECT_EQ(audio->channelVolume("crowd"), 1) << "a channel never set is at full volume";
    // The listener volume (the sound switch) is over every channel: off, nothing is heard.
    audio->setListenerVolume(0);
    audio->setChannelVolume("engine", 1);
    frame();
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0);
    // The listener's gain is a separate factor that OpenAL applies itself, so a source's own gain
    // stays readable while nothing is heard.
    EXPECT_FLOAT_EQ(sourceFloat(engineSound, AL_GAIN), 0.6f) << "the channel still reaches the source";
}

TEST_F(AudioTest, DistanceFallsOffLinearlyBetweenMinAndMax) {
    open(true);
    ASSERT_TRUE(audio->hasDevice());
    AudioSource& s = source("impact", [](AudioSource& a) {
        a.minDistance = 2;
        a.maxDistance = 40;
    }, {3, 4, 5});
    frame();
    // Under this model the gain is 1 up to the reference distance and falls in a straight line to
    // 0 at the maximum. With 2, 40 and a rolloff of 1, a listener 21 away hears 1 - 19 / 38 = 0.5.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
    EXPECT_FLOAT_EQ(sourceFloat(s, AL_REFERENCE_DISTANCE), 2);
    EXPECT_FLOAT_EQ(sourceFloat(s, AL_MAX_DISTANCE), 40);
    EXPECT_FLOAT_EQ(sourceFloat(s, AL_ROLLOFF_FACTOR), 1);
    // The world is left-handed and OpenAL right-handed: z is mirrored on the way.
    ALfloat p[3] = {};
    alGetSourcefv(s.alSource(), AL_POSITION, p);
    EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), (glm::vec3{3, 4, -5}));
}

TEST_F(AudioTest, SourcesHoldTheirClipAndNonSpatialOnesSitAtTheListener) {
    open(true);
    ASSERT_TRUE(audio->hasDevice());
    AudioSource& jingle = source("jingle", [](AudioSource& s) { s.spatial = false; }, {50, 0, 0});
    AudioSource& crash = source("bones", {}, {50, 0, 0});
    frame();
    struct Case {
        AudioSource* source;
        ALint relative;
        float x;
    };
    // Both objects stand at x = 50. For the relative source OpenAL reads the position as an offset
    // from the listener, so it has to be 0; passing on the 50 would place the sound far to one
    // side.
    for (const Case& c : {Case{&jingle, AL_TRUE, 0}, Case{&crash, AL_FALSE, 50}}) {
        ALint relative = -1, buffer = 0;
        alGetSourcei(c.source->alSource(), AL_SOURCE_RELATIVE, &relative);
        alGetSourcei(c.source->alSource(), AL_BUFFER, &buffer);
        ALfloat p[3] = {};
        alGetSourcefv(c.source->alSource(), AL_POSITION, p);
        EXPECT_EQ(relative, c.relative) << c.source->clip;
        EXPECT_NE(buffer, 0) << c.source->clip;
        EXPECT_EQ(p[0], c.x) << c.source->clip;
    }
    // Another clip on a playing source takes effect at the next frame, still playing.
    crash.clip = "glass";
    // Looping, so the new clip cannot run out before the check.
    crash.loop = true;
    frame();
    EXPECT_TRUE(crash.isPlaying());
}

TEST_F(AudioTest, ListenerVolumeZeroSilencesEverythingAndSourcesKeepTheirState) {
    open(true);
    ASSERT_TRUE(audio->hasDevice());
    AudioSource& a = source("engine", [](AudioSource& s) { s.loop = true; });
    AudioSource& b = source("crowd", [](AudioSource& s) { s.loop = true; });
    frame();
    audio->setListenerVolume(0);
    frame();
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0);
    EXPECT_EQ(audio->listenerVolume(), 0);
    // Silence must not stop or pause the loops, or they would have to be started again when the
    // sound is switched back on.
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    audio->setListenerVolume(1);
    // No frame runs in between, so setListenerVolume has to reach OpenAL within the call.
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 1);
}

TEST_F(AudioTest, ListenerFollowsTheCamera) {
    open(true);
    ASSERT_TRUE(audio->hasDevice());
    engine::GameObject& camera = engine.world.create("Camera");
    camera.transform().setPosition({10, 2, -8});
    audio->follow([&]() -> const engine::Transform* { return &camera.transform(); });
    frame();
    ALfloat p[3] = {};
    alGetListenerfv(AL_POSITION, p);
    // OpenAL gets the mirrored z, 8 for -8, just as the sources do, while listenerPosition()
    // answers in the world's own coordinates.
    EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), (glm::vec3{10, 2, 8}));
    EXPECT_EQ(audio->listenerPosition(), (glm::vec3{10, 2, -8}));
}

TEST_F(AudioTest, WithoutADeviceSourcesRunOutAsIfHeard) {
    open(false);
    EXPECT_FALSE(audio->hasDevice());
    AudioSource& once = source("click");  // 0.06 s
    AudioSource& looped = source("click", [](AudioSource& s) { s.loop = true; });
    AudioSource& idle = source("click", [](AudioSource& s) { s.playOnAwake = false; });
    frame();
    EXPECT_TRUE(once.isPlaying());
    EXPECT_FALSE(idle.isPlaying());
    // The clip lasts 0.06 s and a frame 1/60 s, so it is still playing after the first frame and
    // well over after eleven, at about 0.18 s.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    idle.play();
    EXPECT_TRUE(idle.isPlaying());
    idle.stop();
    EXPECT_FALSE(idle.isPlaying());

    // Paused, the playing time stands still.
    once.play();
    audio->setPaused(true);
    // Ten frames are about 0.17 s, far longer than the clip, so it would have ended here if paused
    // time counted.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(once.isPlaying());
    audio->setPaused(false);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(once.isPlaying());
}

TEST_F(AudioTest, SwitchingTheObjectOnPlaysItsSoundAgain) {
    open(false);
    AudioSource& jingle = source("jingle");
    frame();
    // Stopped first, so that the playing seen at the end can come from the reactivation alone and
    // not from the first start.
    jingle.stop();
    jingle.gameObject().setActive(false);
    jingle.gameObject().setActive(true);
    EXPECT_TRUE(jingle.isPlaying());
}

}  // namespace
