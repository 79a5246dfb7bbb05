/*
 * Turns SDL events and scripted calls into state that is held now, queues of changes emptied when
 * taken, and movement latched once a frame. handleEvent only translates: it passes keys, controls
 * and fingers to the same setters that scripted input calls. Mouse and touches share the finger
 * functions, but the mouse lives in pointer_ while each touch has a record in fingers_. Movement
 * adds up between calls of beforeFixedSteps, which hands it over and starts again from zero.
 */
#include "engine/input/Input.h"

#include <SDL_keyboard.h>
#include <SDL_video.h>

#include <algorithm>
#include <cctype>

namespace engine::input {

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values, so each byte is taken as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

constexpr float kAxisHeld = 0.5f;  // an axis pushed this far counts as a held button

}  // namespace

Input::~Input() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// A size below 1 becomes 1, which keeps the scale in mouseAt above zero.
void Input::setScreenSize(int width, int height) { screen_ = {std::max(width, 1), std::max(height, 1)}; }

glm::vec2 Input::fromTop(float x, float y) const { return {x, static_cast<float>(screen_.y) - y}; }

glm::vec2 Input::mouseAt(Uint32 windowId, int x, int y) const {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    // With a window of 640x360 points and a 1280x720 screen the scale is 2, so (100, 50) from the
    // top becomes (200, 620) from the bottom. An unknown window or a zero size leaves the scale at
    // 1 and avoids a division by zero.
    const glm::vec2 scale = w > 0 && h > 0 ? glm::vec2(screen_) / glm::vec2(w, h) : glm::vec2(1);
    return fromTop(static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y);
}

void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Repeats are dropped here because after releaseEverything a repeat would press the key
        // again.
        if (!e.key.repeat) setKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    // Touches also arrive as mouse events from SDL; those are skipped, the finger events count.
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) fingerMove(kMouseFinger, mouseAt(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) fingerDown(kMouseFinger, mouseAt(e.button.windowID, e.button.x, e.button.y));
        else fingerUp(kMouseFinger, mouseAt(e.button.windowID, e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const glm::vec2 p = fromTop(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
        // Only a touch going down gets a number. After releaseEverything has cleared touchIds_, a
        // finger still on the glass is unknown, so its moves and its lift are dropped here.
        const int finger = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (finger < 0) break;
        if (e.type == SDL_FINGERDOWN) fingerDown(finger, p);
        else if (e.type == SDL_FINGERMOTION) fingerMove(finger, p);
        else {
            // The id is forgotten after the lift, so a later touch with the same SDL id gets a new
            // number.
            fingerUp(finger, p);
            touchIds_.erase(e.tfinger.fingerId);
        }
        break;
    }
    // Keys and buttons let go while the window is away would otherwise stay held for ever.
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // An added device is named by its index, while removal names the instance id, so the pad
        // is stored under the instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(e.cbutton.button)))
            setGamepad(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's lowest value, -32768, divides to slightly less than -1, hence the clamp.
        if (const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
            moveAxis(name, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f));
        break;
    default:
        break;
    }
}

void Input::releaseEverything() {
    // The loops here walk copies, since the setters erase from the sets being read. Going through
    // the setters also queues a release for whatever was held.
    for (const std::string& k : std::set<std::string>(keys_)) setKey(k, false);
    for (int finger : std::set<int>(fingersDown_)) {
        const auto it = fingers_.find(finger);
        // A touch lifts where it last was; the mouse has no record in fingers_, so pointer_ stands
        // for it.
        fingerUp(finger, it != fingers_.end() ? it->second.position : pointer_);
    }
    touchIds_.clear();
    for (const std::string& b : std::set<std::string>(padButtons_)) setGamepad(b, false);
    for (const auto& [axis, value] : std::map<std::string, float>(padAxes_)) moveAxis(axis, 0);
}

int Input::fingerFor(SDL_FingerID id, bool create) {
    if (auto it = touchIds_.find(id); it != touchIds_.end()) return it->second;
    if (!create) return -1;
    // Numbers count up from 1, so they never meet the mouse's 0, and a new touch cannot overwrite
    // a lifted one still waiting in fingers_ for the latch.
    return touchIds_[id] = nextTouchId_++;
}

void Input::setKey(const std::string& name, bool down) {
    // Only a real change is queued: pressing "W" twice stores "w" once and queues one change,
    // under the name as given.
    const bool changed = down ? keys_.insert(lower(name)).second : keys_.erase(lower(name)) > 0;
    if (changed) keyChanges_.push_back({name, down});
}

bool Input::key(const std::string& name) const { return keys_.count(lower(name)) > 0; }

void Input::moveAxis(const std::string& axis, float value) {
    // Both directions are read before the new value is stored. A stick thrown from 1 to -1 in one
    // event queues the release of "+" and then the press of "-".
    const bool plus = gamepad(axis + "+"), minus = gamepad(axis + "-");
    padAxes_[axis] = value;
    // A stick pushed past half way, or let back, goes down or up as a button would.
    if (gamepad(axis + "+") != plus) keyChanges_.push_back({"pad:" + axis + "+", !plus});
    if (gamepad(axis + "-") != minus) keyChanges_.push_back({"pad:" + axis + "-", !minus});
}

void Input::setGamepad(const std::string& name, bool down) {
    if (!name.empty() && (name.back() == '+' || name.back() == '-')) {
        const float full = name.back() == '+' ? 1.0f : -1.0f;
        // "leftx-" going down sets leftx to -1; letting go sets it to 0, whichever side it was on.
        moveAxis(name.substr(0, name.size() - 1), down ? full : 0.0f);
        return;
    }
    // Controller names are matched exactly as given, without the lower-casing that keys get.
    const bool changed = down ? padButtons_.insert(name).second : padButtons_.erase(name) > 0;
    if (changed) keyChanges_.push_back({"pad:" + name, down});
}

bool Input::gamepad(const std::string& name) const {
    if (!name.empty() && (name.back() == '+' || name.back() == '-')) {
        auto it = padAxes_.find(name.substr(0, name.size() - 1));
        if (it == padAxes_.end()) return false;
        // The comparison is strict: an SDL value of 16384 gives about 0.500015 and counts as held,
        // 16383 does not.
        return name.back() == '+' ? it->second > kAxisHeld : it->second < -kAxisHeld;
    }
    return padButtons_.count(name) > 0;
}

bool Input::held(const std::string& control) const {
    // Asked of every binding every frame: with nothing held there is nothing to look up.
    if (keys_.empty() && padButtons_.empty() && padAxes_.empty()) return false;
    constexpr std::string_view pad = "pad:";
    // rfind from position 0 tests only the start of the name, so "pad:a" is the button and "A" the
    // key.
    if (control.rfind(pad, 0) == 0) return gamepad(control.substr(pad.size()));
    return key(control);
}

float Input::axis(const std::string& name) const {
    if (name == "Mouse X") return pointerDelta_.x;
    if (name == "Mouse Y") return pointerDelta_.y;
    return 0;
}

bool Input::accepts(int finger) const {
    // With multi-touch off, a new finger is refused while another is down, and the mouse counts as
    // one.
    if (multiTouchEnabled || fingersDown_.empty()) return true;
    return fingersDown_.count(finger) > 0;
}

void Input::fingerDown(int finger, glm::vec2 position) {
    // A second Down for the same finger is ignored. A refused touch gets no record, so its later
    // moves and lift fall through the checks below.
    if (fingersDown_.count(finger) || !accepts(finger)) return;
    fingersDown_.insert(finger);
    if (finger == kMouseFinger) {
        pointerMoved_ += position - pointer_;
        pointer_ = position;
    } else {
        fingers_[finger] = Finger{position, {0, 0}, true, false};
    }
    events_.push_back({PointerEvent::Kind::Down, finger, position});
}

void Input::fingerMove(int finger, glm::vec2 position) {
    // The mouse also moves with no button held, so its Move events can come without a Down.
    if (finger == kMouseFinger) {
        pointerMoved_ += position - pointer_;
        pointer_ = position;
        events_.push_back({PointerEvent::Kind::Move, finger, position});
        return;
    }
    auto it = fingers_.find(finger);
    // A lifted touch keeps its record until the next latch but must not move any more.
    if (it == fingers_.end() || it->second.ended) return;
    it->second.moved += position - it->second.position;
    it->second.position = position;
    events_.push_back({PointerEvent::Kind::Move, finger, position});
}

void Input::fingerUp(int finger, glm::vec2 position) {
    // A lift without an accepted Down queues nothing, so an Up event always has its Down before
    // it.
    if (!fingersDown_.erase(finger)) return;
    if (finger == kMouseFinger) {
        pointerMoved_ += position - pointer_;
        pointer_ = position;
    } else if (auto it = fingers_.find(finger); it != fingers_.end()) {
        it->second.moved += position - it->second.position;
        it->second.position = position;
        // The record stays, marked as ended, so that beforeFixedSteps can report the touch one
        // last time.
        it->second.ended = true;
    }
    events_.push_back({PointerEvent::Kind::Up, finger, position});
}

std::vector<PointerEvent> Input::takePointerEvents() { return std::exchange(events_, {}); }

void Input::beforeFixedSteps() {
    pointerDelta_ = std::exchange(pointerMoved_, glm::vec2{0});
    touches_.clear();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.moved;
        // The order matters: a touch that lands and lifts between two latches shows only as Ended,
        // and one that lands and moves shows as Began with its movement in deltaPosition.
        t.phase = f.ended ? Touch::Phase::Ended
                : f.began ? Touch::Phase::Began
                : f.moved != glm::vec2{0} ? Touch::Phase::Moved
                : Touch::Phase::Stationary;
        touches_.push_back(t);
        f.moved = {0, 0};
        f.began = false;
        // f refers into the map, so it must not be used after the erase; erase returns the next
        // entry.
        it = f.ended ? fingers_.erase(it) : std::next(it);
    }
}

}  // namespace engine::input
