#pragma once
// A small animation player with named states. A state is the set of AnimationTrack components on
// the player's object that carry its name; each track keys one property of one object over time:
//   "position", "rotation" (Euler degrees), "scale"  the target's local pose, three values a key
//   "Type.field"                                     a float or vec3 field of a component on the
//                                                    target, e.g. "Camera.fieldOfView"
// Keys are blended linearly. A state may also call methods at set moments (AnimationEvent). It
// ends when its longest track or its last call does (unless a track loops). Enabling a player that
// names a state in `state` starts that state.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::render {

class AnimationTrack final : public Component {
    TILT_COMPONENT(AnimationTrack)
public:
    std::string state;            // the name of the state this track belongs to
    Ref<GameObject> target;       // null: the player's own object
    std::string property;         // see above
    std::vector<float> times;     // seconds from the state's start, increasing
    std::vector<float> values;    // one or three numbers per key, key after key
    bool loop = false;            // wraps round after the last key instead of holding it

    void fields(FieldVisitor& v) override {
        v.field("state", state);
        v.field("target", target);
        v.field("property", property);
        v.field("times", times);
        v.field("values", values);
        v.field("loop", loop);
    }

    float length() const { return times.empty() ? 0 : times.back(); }
    // The value at `t` seconds: width 1 or 3 numbers (width = values ÷ times).
    std::vector<float> sample(float t) const;
    // Writes the value at `t` into the target; false (with `problem` set) when it cannot.
    bool apply(float t, GameObject& self, std::string& problem) const;
};

// A call at a moment of a state: when the state's playback reaches `time`, the method `method`
// (one registered by name, TypeRegistry::method) is called on the component of type `receiver` on
// `target`, or, with no target, on the first active object of the scene that has one: a script a
// scene holds once, such as its camera rig, which a piece included anywhere (a level's) can cue
// without knowing where in the scene it stands. Each call is made once a playing of its state.
class AnimationEvent final : public Component {
    TILT_COMPONENT(AnimationEvent)
public:
    std::string state;       // the state this call belongs to
    float time = 0;          // seconds from the state's start, 0 or more
    Ref<GameObject> target;  // null: the scene's first active object with a `receiver`
    std::string receiver;    // the component type that receives the call
    std::string method;      // its method, by the name it is registered under

    void fields(FieldVisitor& v) override {
        v.field("state", state);
        v.field("time", time);
        v.field("target", target);
        v.field("receiver", receiver);
        v.field("method", method);
    }

    // Makes the call; false (with `problem` set) when there is no such component or method.
    bool call(std::string& problem) const;
};

class AnimationPlayer final : public Component {
    TILT_COMPONENT(AnimationPlayer)
public:
    std::string state;     // the state to play when the player is enabled; "" = none
    float speed = 1;       // playback rate, 0..10

    void fields(FieldVisitor& v) override {
        v.field("state", state);
        v.field("speed", speed);
    }

    // Starts `name` from its beginning. A name that no track carries is logged and ignored.
    void play(const std::string& name);
    void stop();
    bool isPlaying() const { return !playing_.empty(); }
    const std::string& playing() const { return playing_; }
    float stateTime() const { return time_; }

    // Advances by `dt` seconds of game time and writes the tracks; the render system calls it.
    void advance(float dt);

protected:
    void onLive() override;
    void onDead() override { playing_.clear(); }

private:
    std::vector<AnimationTrack*> tracksOf(const std::string& name) const;
    std::vector<AnimationEvent*> eventsOf(const std::string& name) const;

    std::string playing_;
    float time_ = 0;
    float called_ = 0;  // the calls of the state up to this time are made
    bool reported_ = false;
};

}  // namespace engine::render
