#pragma once
// The settings' controls panel: one row per action of the controls file, with its two keys and
// its two controller buttons. Choosing a slot waits for the next key (or button) and binds it;
// the controls file's cancel keys (Esc, B) or the prompt's cancel button give up. A key already
// bound elsewhere swaps places with the slot's old one, and a note says so. Every change is
// stored at once; "reset" brings back the defaults.
//
// A slot's button carries action * 4 + slot as its argument: slots 0 and 1 are keys, 2 and 3 the
// controller's.
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Controls.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {
class UiSystem;
}

namespace game {

class ControlsMenu final : public engine::Behaviour {
    TILT_COMPONENT(ControlsMenu)
public:
    static constexpr int kSlotsPerRow = 2 * engine::input::kSlots;

    // Set in the scene.
    engine::Ref<engine::GameObject> controlsPanel;
    engine::Ref<engine::GameObject> rows;         // the rows are made under it, one per action
    engine::Ref<engine::GameObject> rowTemplate;  // a row: Label (Text), Key1, Key2, Pad1, Pad2 (Buttons)
    engine::Ref<engine::GameObject> prompt;       // shown while a slot waits for its key
    engine::Ref<engine::ui::Text> promptText;
    engine::Ref<engine::ui::Text> note;           // what the last choice did

    void fields(engine::FieldVisitor& v) override;
    void start() override;

    void openControls();
    void closeControls();
    void rebind(int slot);  // starts waiting for the key of a slot
    void cancelRebind();
    void resetControls();

private:
    struct Waiting {
        std::size_t action = 0;
        engine::input::Device device = engine::input::Device::Keyboard;
        int index = 0;
    };
    bool attempt(const char* name, const std::function<void()>& body);
    engine::ui::UiSystem& ui();
    void wait();
    void captured(const std::string& control);
    void refresh();
    void say(const std::string& text);
    std::string labelOf(const std::string& control);

    std::vector<engine::Ref<engine::GameObject>> made_;  // the rows, in action order
    std::optional<Waiting> waiting_;
};

}  // namespace game
