#pragma once
// A small animation player with named states. A state is the set of AnimationTrack components on
// the player's object that carry its name; each track keys one property of one object over time:
//   "position", "rotation" (Euler degrees), "scale"  the target's local pose, three values a key
//   "Type.field"                                     a float or vec3 field of a component on the
//                                                    target, e.g. "Camera.fieldOfView"
// Keys are blended linearly; a state ends when its longest track does (unless a track loops).
// Enabling a player that names a state in `state` starts that state.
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

    std::string playing_;
    float time_ = 0;
    bool reported_ = false;
};

}  // namespace engine::render
