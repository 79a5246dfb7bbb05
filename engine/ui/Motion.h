#pragma once
// UI pieces that move by themselves, on the run's own clock (they go on while the game's time
// stands still): a spinner for waits, and a fade-in for what appears.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

// A turning arc in the middle of its rectangle.
class Spinner final : public Component {
    TILT_COMPONENT(Spinner)
public:
    glm::vec4 color{1, 1, 1, 1};
    float thickness = 8;   // reference pixels
    float sweep = 270;     // degrees of the circle drawn
    float speed = 300;     // degrees a second, clockwise
    void fields(FieldVisitor& v) override {
        v.field("color", color);
        v.field("thickness", thickness);
        v.field("sweep", sweep);
        v.field("speed", speed);
    }
};

// The object's panel, image and text fade in from nothing each time it is shown.
class FadeIn final : public Component {
    TILT_COMPONENT(FadeIn)
public:
    float seconds = 0.5f;
    void fields(FieldVisitor& v) override { v.field("seconds", seconds); }
    // 0..1: how far in it is at run time `now` (seconds).
    float opacity(double now) const;

protected:
    void onLive() override;

private:
    double shownAt_ = 0;
};

}  // namespace engine::ui
