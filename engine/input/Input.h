#pragma once
// The player's devices as the scripts see them: held keys, the pointer and its movement axes,
// touches with their movement since the last frame, and game controllers.
//
// Screen positions here are in window pixels with the origin at the bottom-left corner, y up (the
// UI converts to its own top-left coordinates). Events arrive between frames through handleEvent,
// or from scripted input through the setters; what a frame reads is latched at the start of its
// fixed steps (beforeFixedSteps), so every script of one frame sees the same movement and touches.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::input {

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;              // stable while the finger is down; the mouse is never a touch
    glm::vec2 position{0};         // window pixels, bottom-left origin
    glm::vec2 deltaPosition{0};    // pixels moved since the last frame, y up
    Phase phase = Phase::Began;
};

// One press, move or release of a finger for the UI; the mouse is finger kMouseFinger.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int finger = 0;
    glm::vec2 position{0};  // window pixels, bottom-left origin
};

inline constexpr int kMouseFinger = 0;

class Input : public EngineSystem {
public:
    Input() = default;
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Feeds one SDL event (keys, mouse, touch, controllers); other events are ignored.
    void handleEvent(const SDL_Event& event);
    // The window size in pixels, for touch positions (SDL reports them as fractions of it).
    void setScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return screen_; }

    // Keys by SDL key name ("Left", "W", "Space", "Escape"), case-insensitive; held now.
    bool key(const std::string& name) const;
    // A key going down or up as if typed: the path of scripted input and of SDL key events.
    void setKey(const std::string& name, bool down);
    // A controller button or axis by SDL name, on any controller: "a", "dpleft", "start" are
    // buttons; "righttrigger+" / "leftx-" are an axis pushed past half way in that direction.
    bool gamepad(const std::string& name) const;
    // A controller button going down or up, by SDL name ("a", "dpup"); an axis by its name with
    // its direction ("leftx+", "lefty-") is pushed fully that way or let go to the centre. The
    // path of SDL controller events and of scripted input.
    void setGamepad(const std::string& name, bool down);
    // A key name, or a controller name prefixed "pad:" ("pad:a"): held now.
    bool held(const std::string& control) const;

    // The mouse pointer, window pixels; down while its left button is held.
    glm::vec2 pointerPosition() const { return pointer_; }
    bool pointerDown() const { return fingersDown_.count(kMouseFinger) > 0; }
    // "Mouse X", "Mouse Y": pixels the pointer moved during the last frame (y up); 0 for others.
    float axis(const std::string& name) const;

    // Touches of this frame; ended touches appear once, with phase Ended.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // When off, only the first finger down is seen; later fingers are ignored until it lifts.
    bool multiTouchEnabled = true;

    // The pointer path shared by mouse, touch and scripted drags.
    void fingerDown(int finger, glm::vec2 position);
    void fingerMove(int finger, glm::vec2 position);
    void fingerUp(int finger, glm::vec2 position);
    // The pointer events since the last call, in order (the UI takes them once a frame).
    std::vector<PointerEvent> takePointerEvents();
    // The keys and controller buttons that went down or up since the last call, in order, by the
    // name they were given (controllers' as "pad:a", "pad:leftx-", a stick counting past half way).
    struct KeyChange {
        std::string name;
        bool down = false;
    };
    std::vector<KeyChange> takeKeyChanges() { return std::exchange(keyChanges_, {}); }

    // Lets go of every key, finger and controller button, as when the window loses the focus.
    void releaseEverything();

    // Latches this frame's movement and touches.
    void beforeFixedSteps() override;

private:
    struct Finger {
        glm::vec2 position{0};
        glm::vec2 moved{0};  // since the last latch
        bool began = true;
        bool ended = false;
    };
    int fingerFor(SDL_FingerID id, bool create);
    glm::vec2 fromTop(float x, float y) const;  // window pixels, top-left origin → ours
    // The mouse comes in the window's points; where a point is more than a pixel (a browser's
    // device pixels, a scaled desktop) it is scaled to the drawing's pixels, as fingers are.
    glm::vec2 mouseAt(Uint32 windowId, int x, int y) const;
    bool accepts(int finger) const;
    void moveAxis(const std::string& axis, float value);  // -1..1

    std::set<std::string> keys_;  // lower-case SDL key names
    std::set<std::string> padButtons_;
    std::map<std::string, float> padAxes_;  // -1..1
    std::map<SDL_JoystickID, SDL_GameController*> pads_;

    glm::ivec2 screen_{1280, 720};
    glm::vec2 pointer_{0};
    glm::vec2 pointerMoved_{0};   // since the last latch
    glm::vec2 pointerDelta_{0};   // the last frame's
    std::map<int, Finger> fingers_;  // touches only
    std::set<int> fingersDown_;      // every finger down, mouse included
    std::map<SDL_FingerID, int> touchIds_;
    int nextTouchId_ = 1;
    std::vector<Touch> touches_;
    std::vector<PointerEvent> events_;
    std::vector<KeyChange> keyChanges_;
};

}  // namespace engine::input
