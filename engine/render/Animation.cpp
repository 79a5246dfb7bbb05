/*
 * Plays named states by sampling keyed tracks and making timed method calls. play() resets the
 * clock and runs advance(0); each later advance() moves the clock, has the state's tracks write
 * their values, then makes the calls whose time was just passed. A track writes either the
 * target's local pose or, through FieldWriter, a component field found by name. Failures come back
 * as a problem text, which the player logs.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine::render {
namespace {

// Sets one float or vec3 field of a component by name.
class FieldWriter final : public FieldVisitor {
public:
    // The values are held by reference, so the vector must outlive the writer.
    FieldWriter(std::string name, const std::vector<float>& value) : name_(std::move(name)), value_(value) {}
    bool written = false;

    void field(const char* name, float& v) override {
        // Name and width must both match; otherwise `written` stays false and apply() reports the
        // problem.
        if (name_ == name && value_.size() == 1) v = value_[0], written = true;
    }
    void field(const char* name, glm::vec3& v) override {
        if (name_ == name && value_.size() == 3) v = {value_[0], value_[1], value_[2]}, written = true;
    }
    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, glm::vec2&) override {}
    void field(const char*, glm::vec4&) override {}
    void field(const char*, std::vector<float>&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, RefBase&) override {}
    void field(const char*, RefListBase&) override {}

private:
    std::string name_;
    const std::vector<float>& value_;
};

}  // namespace

std::vector<float> AnimationTrack::sample(float t) const {
    // An empty result marks keys that do not divide evenly. Empty `values` pass this test but give
    // width 0, so the result is empty as well.
    if (times.empty() || values.size() % times.size() != 0) return {};
    const std::size_t width = values.size() / times.size();
    auto key = [&](std::size_t i) { return values.begin() + static_cast<std::ptrdiff_t>(i * width); };
    // A time equal to the length wraps to 0, so a seamless loop needs equal first and last keys.
    if (loop && length() > 0) t = std::fmod(std::max(t, 0.0f), length());
    if (t <= times.front()) return {key(0), key(0) + static_cast<std::ptrdiff_t>(width)};
    if (t >= times.back()) return {key(times.size() - 1), values.end()};
    // The two returns above leave t strictly between the first and last times, so there is a key
    // on both sides. Where two inner keys share a time, the later one is taken at that time, which
    // makes a jump.
    const auto next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const float t0 = times[next - 1], t1 = times[next];
    // With times 0 and 2 and values 10 and 20, t = 0.5 gives k = 0.25 and the value 12.5.
    const float k = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
    std::vector<float> out(width);
    for (std::size_t c = 0; c < width; ++c) out[c] = key(next - 1)[c] + (key(next)[c] - key(next - 1)[c]) * k;
    return out;
}

bool AnimationTrack::apply(float t, GameObject& self, std::string& problem) const {
    GameObject* object = target ? target.get() : &self;
    const std::vector<float> v = sample(t);
    if (v.empty()) {
        problem = "needs as many keys in 'times' as 'values' holds (one or three numbers a key)";
        return false;
    }
    if (property == "position" || property == "rotation" || property == "scale") {
        if (v.size() != 3) {
            problem = "'" + property + "' needs three values a key";
            return false;
        }
        const glm::vec3 value(v[0], v[1], v[2]);
        Transform& tr = object->transform();
        // The Euler angles were blended as plain numbers before this conversion, so going from 350
        // to 10 degrees turns back through 180 rather than across 0.
        if (property == "position") tr.setLocalPosition(value);
        else if (property == "rotation") tr.setLocalRotation(fromEuler(value));
        else tr.setLocalScale(value);
        return true;
    }
    const auto dot = property.find('.');
    if (dot == std::string::npos) {
        problem = "unknown property '" + property + "'; use position, rotation, scale or Type.field";
        return false;
    }
    Component* c = object->findComponent(property.substr(0, dot));
    if (!c) {
        problem = "'" + object->name() + "' has no " + property.substr(0, dot);
        return false;
    }
    FieldWriter writer(property.substr(dot + 1), v);
    c->fields(writer);
    if (!writer.written) problem = "no float or vec3 field '" + property + "' of that width";
    return writer.written;
}

bool AnimationEvent::call(std::string& problem) const {
    Engine& e = engine();
    // The names are checked against the registry first, so a misspelt type or method is reported
    // as such and not as a missing object.
    const TypeInfo* info = e.types.find(receiver);
    if (!info || !info->methods.count(method)) {
        problem = "no component type '" + receiver + "' with a method '" + method + "'";
        return false;
    }
    auto ownedBy = [&](GameObject& object) -> Component* {
        // The type name must match exactly and the component must be live, also on an explicit
        // target.
        for (const auto& c : object.components())
            if (c->isLive() && receiver == c->typeName()) return c.get();
        return nullptr;
    };
    Component* found = nullptr;
    if (target) {
        found = ownedBy(*target);
    } else {
        for (GameObject* object : e.world.liveObjects())
            if (object->activeInHierarchy() && !object->destroyPending() && (found = ownedBy(*object))) break;
    }
    if (!found) {
        problem = "no active " + receiver + (target ? " on '" + target->name() + "'" : std::string(" in the scene"));
        return false;
    }
    e.guarded(method.c_str(), *found, [&] { e.types.call(*found, method); });
    return true;
}

std::vector<AnimationTrack*> AnimationPlayer::tracksOf(const std::string& name) const {
    std::vector<AnimationTrack*> out;
    for (AnimationTrack* t : gameObject().getComponents<AnimationTrack>())
        if (t->state == name) out.push_back(t);
    return out;
}

std::vector<AnimationEvent*> AnimationPlayer::eventsOf(const std::string& name) const {
    std::vector<AnimationEvent*> out;
    for (AnimationEvent* e : gameObject().getComponents<AnimationEvent>())
        if (e->state == name) out.push_back(e);
    return out;
}

void AnimationPlayer::onLive() {
    if (!state.empty()) play(state);
}

void AnimationPlayer::play(const std::string& name) {
    // An unknown name leaves the state that is now playing untouched.
    if (tracksOf(name).empty() && eventsOf(name).empty()) {
        engine().log.line("AnimationPlayer on '" + gameObject().name() + "': no track or call has state '" + name +
                          "'; add AnimationTrack or AnimationEvent components with that state");
        return;
    }
    playing_ = name;
    time_ = 0;
    // Starting below every time lets a call at 0 fire in the advance(0) below, since advance()
    // makes calls later than called_ and up to time_.
    called_ = -std::numeric_limits<float>::infinity();
    reported_ = false;
    // Writes the first pose at once. A state with nothing beyond time 0 and no looping track also
    // ends here, so isPlaying() can be false right after play().
    advance(0);
}

// The clock and the last written pose stay as they are.
void AnimationPlayer::stop() { playing_.clear(); }

void AnimationPlayer::advance(float dt) {
    if (playing_.empty()) return;
    // A negative speed counts as 0, so the clock holds still and never runs backwards.
    time_ += dt * std::max(0.0f, speed);
    const std::string state = playing_;  // a call may start another state or stop this one
    bool running = false;
    for (AnimationTrack* track : tracksOf(state)) {
        std::string problem;
        if (!track->apply(time_, gameObject(), problem) && !reported_) {
            engine().log.line("AnimationTrack '" + state + "' on '" + gameObject().name() + "': " + problem);
            // One flag serves all tracks of a playing, so a lasting problem is not logged at each
            // frame; play() clears it.
            reported_ = true;
        }
        running = running || track->loop || time_ < track->length();
    }
    const float from = called_, to = time_;
    // Set before the calls, because a call may play() another state, whose own called_ must not be
    // overwritten afterwards.
    called_ = to;
    for (AnimationEvent* event : eventsOf(state)) {
        running = running || to < event->time;
        // The window excludes `from` and includes `to`: steps 0.9 to 1.0 and 1.0 to 1.1 make a
        // call at 1.0 once, in the first. Calls passed in the same step follow the order of
        // eventsOf(), not their times.
        if (event->time <= from || event->time > to) continue;
        std::string problem;
        if (!event->call(problem))
            engine().log.line("AnimationEvent '" + state + "' at " + std::to_string(event->time) + " s on '" +
                              gameObject().name() + "': " + problem);
    }
    // Tracks were written before this test, so a step past the end still leaves the last key in
    // place. Comparing the names keeps alive a different state that a call has started.
    if (!running && playing_ == state) playing_.clear();
}

}  // namespace engine::render
