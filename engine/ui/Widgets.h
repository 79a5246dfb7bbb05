#pragma once
// What the UI draws: panels, images and text. Each sits in its object's UiRect; switching the
// object off hides it and everything under it. Colours are RGBA as they show on screen, 0..1.
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {

// A rounded, softly shadowed background; the names of shown panels are what the game dumps.
class Panel final : public Component {
    TILT_COMPONENT(Panel)
public:
    glm::vec4 color{0.09f, 0.11f, 0.15f, 0.88f};
    float cornerRadius = 18;  // reference pixels
    bool shadow = true;       // a soft drop shadow under the panel
    void fields(FieldVisitor& v) override {
        v.field("color", color);
        v.field("cornerRadius", cornerRadius);
        v.field("shadow", shadow);
    }
};

// A picture file stretched over the rectangle, or one of the built-in icons (see Icons.h) fitted
// into it, or else (neither given, or an icon name it does not know) a filled rounded rectangle;
// `color` tints the picture and fills the rest. A gradient fills the rectangle from `color` to
// `endColor`, left to right ("horizontal") or top to bottom ("vertical").
class Image final : public Component {
    TILT_COMPONENT(Image)
public:
    glm::vec4 color{1, 1, 1, 1};
    std::string picture;     // PNG file below the UI's asset folder (UiSystem::setAssetRoot)
    std::string icon;        // built-in icon name
    float cornerRadius = 0;  // reference pixels, for the rectangle
    std::string gradient;    // "", "horizontal" or "vertical"
    glm::vec4 endColor{1, 1, 1, 0};
    void fields(FieldVisitor& v) override {
        v.field("color", color);
        v.field("picture", picture);
        v.field("icon", icon);
        v.field("cornerRadius", cornerRadius);
        v.field("gradient", gradient);
        v.field("endColor", endColor);
    }
};

// One or more lines of text ("\n" breaks), centred vertically in the rectangle.
class Text final : public Component {
    TILT_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 28;          // reference pixels, the height of a line
    glm::vec4 color{1, 1, 1, 1};
    std::string align = "center"; // "left", "center" or "right"
    bool bold = false;
    void fields(FieldVisitor& v) override {
        v.field("text", text);
        v.field("fontSize", fontSize);
        v.field("color", color);
        v.field("align", align);
        v.field("bold", bold);
    }
};

// Makes its object a modal panel: while it is shown, nothing drawn before it can be pressed,
// clicked, held or focused (by a finger, a key or a script), and a scrim dims the whole screen
// behind it.
class Modal final : public Component {
    TILT_COMPONENT(Modal)
public:
    glm::vec4 scrim{0.02f, 0.03f, 0.06f, 0.62f};
    void fields(FieldVisitor& v) override { v.field("scrim", scrim); }
};

}  // namespace engine::ui
