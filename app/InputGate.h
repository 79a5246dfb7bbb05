#pragma once
// What shuts the player's input out of a window's loop (a replay being played).
namespace app {

class InputGate {
public:
    virtual ~InputGate() = default;
    // While true, the player's input is shut out.
    virtual bool shut() const = 0;
};

}  // namespace app
