#pragma once
// The UI of the running game: lays out every live canvas, carries pointer, key and scripted input
// to its buttons, moves the keyboard focus, runs the immediate-mode GUI, and draws it all over the
// 3D scene. Input reaches only what no shown Modal covers.
//
// Keys first do what the key map binds them to (hold a driving control whose button can be
// reached, click a handler's button); a key that did neither moves the focus (FocusKeys): arrows,
// the d-pad and the stick move it, Tab steps on, Enter, Space and A click the focused button, Esc,
// B and Start click the topmost reachable button marked `back`. The focus always rests on a
// reachable button: the first of a panel that opens, the nearest when only the focused button went,
// and the one it was on when a modal panel over it closes. Its ring shows from the first focus key
// until the pointer, a driving key or a new scene takes over, and the first move only shows it.
//
// Frame order: in beforeFixedSteps the frame's pointer events reach the buttons and the key map
// presses its buttons (add Input to the engine before this system, so its frame is latched first);
// in draw() the GUI events go to onGUI, then Repaint, then, when a GL context is there, the drawing.
// Pointer positions are window pixels; scripted drags are in reference-canvas pixels.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Controls.h"
#include "engine/input/FocusKeys.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerRouter.h"

namespace engine::ui {

class UiRenderer;

class UiSystem : public EngineSystem, public input::ScriptSink {
public:
    UiSystem(Engine& engine, input::Input& input);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The size of the surface drawn on, in pixels (the window's, or the screenshot's); passed on
    // to Input for touch positions.
    void setScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return screen_; }
    // Whether a GL context is current during draw(). Turn it off while that context still exists:
    // the UI's GL objects are released then.
    void setGlAvailable(bool available);
    // Where Image pictures are read from ("" = the working directory); set before drawing starts.
    void setAssetRoot(std::string root) { assetRoot_ = std::move(root); }

    void beforeFixedSteps() override;
    void draw() override;
    void sceneLoaded() override;

    // Scripted input: press/release a control, click a handler, a key, a drag.
    void deliver(const input::ScriptEvent& event) override;
    // Plays a script: each event is delivered at the start of the first frame that begins at or after
    // its time, after that frame's scene load and start and before anything else of the UI's turn.
    // A script handed over by one of the script's own events (a button that starts a replay) takes
    // over once that event's delivery is done, from the next frame on.
    void playScript(std::vector<input::ScriptEvent> events);

    // The hold button bound to `control`, visible now, is held or let go by `holder` (any id but a
    // finger's: kKeyHolder for the key map, kScriptHolder for scripts). False when there is none.
    bool pressControl(const std::string& control, int holder);
    bool releaseControl(const std::string& control, int holder);
    // Clicks the topmost visible, interactable, reachable button bound to `handler` (with `arg`, or
    // without an argument when none is given). False when there is none.
    bool click(const std::string& handler, std::optional<int> arg = std::nullopt);
    // The button keys have focused (null when none), and whether its ring shows.
    Button* focused() const;
    bool focusShown() const { return showFocus_; }

    // Lines of text shown at the top right over everything (a developer's readout); {} hides them.
    void setOverlay(std::vector<std::string> lines) { overlay_ = std::move(lines); }
    // One line over everything at the top of the screen for `seconds` of the run's own clock: a
    // problem the player should know of (settings that will not be saved). A later notice replaces it.
    void showNotice(std::string text, double seconds = 10);

    // Names of the panels shown now, in drawing order.
    std::vector<std::string> shownPanels() const;
    // Hears the player's input as lines of scripted input that would do the same again: keys,
    // clicks, presses and releases of controls, and drags off the buttons. Each event's time is the
    // run's time at the start of the frame that took it, which is when a script delivers it. Every
    // recorder added hears every event, in the order they were added.
    void addRecorder(std::function<void(const input::ScriptEvent&)> recorder) { recorders_.push_back(std::move(recorder)); }
    void clearRecorders() { recorders_.clear(); }
    // This frame's layout and the drawing draw() would make of it.
    std::vector<UiNode> layout() const;
    DrawList buildDrawList() const;
    // The player's controls: what each key and controller button does (see Controls.h).
    input::Controls& controls() { return controls_; }
    const input::KeyMap& keyMap() const { return controls_.keyMap(); }
    // The next key or controller button that goes down ("W", "pad:x") goes to `then` and does
    // nothing else: no control, no click, no focus move. A later call replaces the wait; a scene
    // load ends it.
    void captureNextControl(std::function<void(const std::string&)> then) { capture_ = std::move(then); }
    void cancelCapture() { capture_ = nullptr; }
    bool capturing() const { return static_cast<bool>(capture_); }

    static constexpr int kKeyHolder = -100;
    static constexpr int kScriptHolder = -200;

private:
    struct ScriptedDrag {
        glm::vec2 from{0}, by{0};  // window pixels, top-left origin
        int step = 0;
    };
    void advanceDrags();
    void applyKeys();
    void absorbKeys();
    bool keyDidSomething(const std::string& key, const std::vector<std::string>& clicked) const;
    bool focusAction(input::FocusAction action);
    void keepFocusValid();
    template <class IsCandidate>
    const UiNode* uncovered(const IsCandidate& isCandidate);
    void record(input::ScriptEvent event);
    // The outermost live canvases under the world's roots, in the order of a walk from the roots.
    const std::vector<Canvas*>& liveCanvases() const;
    void deliverGui(GuiEvent& event);
    // Between Input's bottom-left and the UI's top-left window coordinates (either way).
    glm::vec2 flipY(glm::vec2 p) const;

    Engine& engine_;
    input::Input& input_;
    input::Controls controls_;
    std::function<void(const std::string&)> capture_;
    input::FocusKeys focusKeys_;
    std::weak_ptr<Button> focused_;  // kept on a reachable button whenever there is one
    // Focused when a modal panel opened over it, the latest last: a panel opened over a panel
    // gives the focus back to each in turn as they close.
    std::vector<std::weak_ptr<Button>> covered_;
    glm::vec2 focusAt_{0};           // where it was last seen, window pixels
    bool showFocus_ = false;
    PointerRouter router_;
    glm::ivec2 screen_{1280, 720};
    bool glAvailable_ = false;
    std::string assetRoot_;
    std::unique_ptr<UiRenderer> renderer_;
    std::vector<GuiEvent> pendingGui_;
    std::vector<Label> labels_;
    std::vector<std::string> overlay_;
    std::vector<ScriptedDrag> drags_;
    std::vector<std::function<void(const input::ScriptEvent&)>> recorders_;
    std::optional<input::ScriptPlayer> script_;
    std::optional<std::vector<input::ScriptEvent>> nextScript_;  // handed over while delivering
    bool delivering_ = false;
    std::string notice_;
    double noticeUntil_ = 0;
    mutable std::vector<Canvas*> canvases_;  // liveCanvases() as of canvasesVersion_
    mutable std::uint64_t canvasesVersion_ = 0;
    mutable bool canvasesFound_ = false;
};

// Registers the UI's component types with the engine.
void registerTypes(TypeRegistry& types);

}  // namespace engine::ui
