/*
 * Walks the laid-out nodes in order and turns the live widgets on each into DrawList calls, back
 * to front within a node: scrim, panel, image, buttons, spinner, text. Sizes in reference pixels
 * are multiplied by the node's scale, while labels, overlay and notice work directly in window
 * pixels at a fixed text size. Main shapes pass their component along as the source; decorations
 * such as text shadows and focus rings pass none.
 */
#include "engine/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/ui/Buttons.h"
#include "engine/ui/Font.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Motion.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {

constexpr float kLineSpacing = 1.18f;   // of the font size
constexpr float kIconShare = 0.62f;     // of a button's smaller side
constexpr int kLabelPixels = 16;        // immediate-mode labels, window pixels

// Grows by `by` on all four sides, so the centre moves only by `shift`; a negative value shrinks.
Rect grown(const Rect& r, float by, glm::vec2 shift = {0, 0}) {
    return {r.x - by + shift.x, r.y - by + shift.y, r.z + 2 * by, r.w + 2 * by};
}

glm::vec4 shadowOf(const glm::vec4& color, float strength) { return {0, 0, 0, color.a * strength}; }

glm::vec4 withAlpha(glm::vec4 c, float alpha) {
    c.a *= alpha;
    return c;
}

void paintPanel(const Panel& p, const UiNode& n, float alpha, DrawList& out) {
    const float radius = p.cornerRadius * n.scale;
    const glm::vec4 color = withAlpha(p.color, alpha);
    // The strength uses the alpha after fading, so the shadow comes in together with its panel.
    const Shadow shadow{{0, 6 * n.scale}, p.shadow ? 16 * n.scale : 0, 0.45f * color.a};
    out.roundedRect(n.rect, color, radius, &p, shadow);
}

// Moves each channel the share `by` of the way to white: 0.5 by 0.14 becomes 0.57. Alpha is kept.
glm::vec4 lighter(glm::vec4 c, float by) { return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a}; }

struct ButtonState {
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
    bool disabled = false;
};

void paintButton(const ButtonLook& look, const std::string& text, ButtonState state, const Component& source,
                 const UiNode& n, DrawList& out) {
    const float radius = look.cornerRadius * n.scale;
    glm::vec4 fill = state.pressed ? look.pressedColor : look.color;
    // Being pressed wins over hover and focus, so the pressed colour shows as it was set.
    if (!state.pressed && (state.hovered || state.focused)) fill = lighter(fill, 0.14f);
    const float fade = state.disabled ? 0.4f : 1.0f;
    // Must come before the shadow and rim, which take their strength from fill.a and so fade with
    // a disabled button.
    fill.a *= fade;
    // Pressed buttons sink a little onto their shadow, so a held finger sees its button answer.
    const Rect body = state.pressed ? grown(n.rect, -2 * n.scale, {0, 2 * n.scale}) : n.rect;
    if (state.focused) {
        // Two larger shapes go under the body: one in the focus colour, then a dark one that
        // covers its inner part. At scale 1 they reach out 6.4 and 2.4 pixels, leaving 4 pixels of
        // colour round a dark gap. The radii grow by the same amounts, which keeps the corners
        // parallel.
        const float ring = std::max(4.0f * n.scale, 2.0f);
        out.roundedRect(grown(body, ring * 1.6f), look.focusColor, radius + ring * 1.6f);
        out.roundedRect(grown(body, ring * 0.6f), {0.02f, 0.03f, 0.06f, 0.9f}, radius + ring * 0.6f);
    }
    const Shadow shadow{{0, (state.pressed ? 1.0f : 3.0f) * n.scale}, 6 * n.scale, 0.5f * fill.a};
    out.roundedRect(body, fill, radius, &source, shadow);
    // A faint rim of light along the top edge gives the face some depth.
    const float rim = std::max(2.0f * n.scale, 1.0f);
    // The rim spans only the straight part between the rounded corners, and is left out when they
    // take up the whole width.
    if (body.z > 2 * radius) out.roundedRect({body.x + radius, body.y + rim, body.z - 2 * radius, rim}, {1, 1, 1, 0.10f * fill.a}, rim * 0.5f);

    glm::vec4 iconColor = look.iconColor, textColor = look.textColor;
    iconColor.a *= fade;
    textColor.a *= fade;
    const glm::vec2 c = centre(body);
    if (text.empty()) {
        if (look.icon.empty()) return;
        const float side = std::min(body.z, body.w) * kIconShare;
        drawIcon(out, look.icon, {c.x - side / 2, c.y - side / 2, side, side}, iconColor, &source);
        return;
    }
    // Text, with the icon before it, the two centred together.
    Font& font = look.bold ? Font::bold() : Font::regular();
    // Atlases are made per whole pixel size, so the size is rounded, and kept at 1 or more for
    // tiny windows.
    const int px = std::max(1, static_cast<int>(std::lround(look.fontSize * n.scale)));
    const float textWidth = font.measure(text, px);
    const float side = look.icon.empty() ? 0.0f : px * 1.05f;
    const float gap = look.icon.empty() ? 0.0f : px * 0.4f;
    // With text 100 wide at 20 pixels, the icon takes 21 and the gap 8, so the row starts 64.5
    // left of the centre.
    float x = c.x - (side + gap + textWidth) * 0.5f;
    if (side > 0) drawIcon(out, look.icon, {x, c.y - side / 2, side, side}, iconColor, &source);
    x += side + gap;
    const float y = c.y - px * 0.5f;
    out.text(font, text, px, {x, y + std::max(1.0f, 1.5f * n.scale)}, shadowOf(textColor, 0.35f));
    out.text(font, text, px, {x, y}, textColor, &source);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // Blank lines in the middle are kept; a newline at the very end adds no extra line.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

void paintText(const Text& t, const UiNode& n, float alpha, DrawList& out) {
    if (t.text.empty()) return;
    const glm::vec4 color = withAlpha(t.color, alpha);
    Font& font = t.bold ? Font::bold() : Font::regular();
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * n.scale)));
    const std::vector<std::string> all = lines(t.text);
    const float step = px * kLineSpacing;
    // The last line counts its own height without spacing: three lines at 20 pixels take 2 × 23.6
    // + 20 = 67.2. Text is not empty here, so there is at least one line and size() - 1 cannot
    // wrap round.
    float y = n.rect.y + (n.rect.w - (step * (all.size() - 1) + px)) * 0.5f;
    const glm::vec2 shadow{0, std::max(1.0f, 1.5f * n.scale)};
    for (const std::string& line : all) {
        const float width = font.measure(line, px);
        float x = n.rect.x;
        // Any other value of align, "left" included, starts at the rectangle's left edge.
        if (t.align == "center") x += (n.rect.z - width) * 0.5f;
        else if (t.align == "right") x += n.rect.z - width;
        out.text(font, line, px, glm::vec2{x, y} + shadow, shadowOf(color, 0.45f));
        out.text(font, line, px, {x, y}, color, &t);
        y += step;
    }
}

void paintImage(const Image& i, const UiNode& n, float alpha, DrawList& out) {
    const glm::vec4 color = withAlpha(i.color, alpha);
    // The first that is set wins: gradient, picture, icon. Without these, or with an unknown icon
    // name, a plain rounded rectangle is drawn.
    if (!i.gradient.empty()) {
        out.gradientRect(n.rect, color, withAlpha(i.endColor, alpha), i.gradient == "vertical", &i);
        return;
    }
    if (!i.picture.empty()) {
        out.picture(n.rect, i.picture, color, &i);
        return;
    }
    if (i.icon.empty() || !drawIcon(out, i.icon, n.rect, color, &i))
        out.roundedRect(n.rect, color, i.cornerRadius * n.scale, &i);
}

}  // namespace

void paintSpinner(const Spinner& s, const UiNode& n, double now, DrawList& out) {
    const float thickness = s.thickness * n.scale;
    const float radius = std::min(n.rect.z, n.rect.w) * 0.5f - thickness * 0.5f;
    // Wrapped to one turn while still a double, so the angle stays fine-grained after a long run:
    // at 300 degrees a second, 2 seconds give 600, drawn from 240.
    const float from = static_cast<float>(std::fmod(now * s.speed, 360.0));
    out.ring(centre(n.rect), radius, thickness, from, from + s.sweep, s.color, &s);
}

void paintNodes(const std::vector<UiNode>& nodes, DrawList& out, const PaintContext& context) {
    for (const UiNode& n : nodes) {
        const GameObject& o = *n.object;
        const FadeIn* fade = o.getComponent<FadeIn>();
        // Worked out for each node alone: a parent's fade does not reach its children.
        const float alpha = fade && fade->isLive() ? fade->opacity(context.now) : 1.0f;
        // Drawn before the node's own panel but after all earlier nodes, so it dims what lies
        // behind the modal and not the modal itself. The fade does not apply to it.
        if (auto* m = o.getComponent<Modal>(); m && m->isLive()) out.roundedRect(context.screen, m->scrim, 0);
        if (auto* p = o.getComponent<Panel>(); p && p->isLive()) paintPanel(*p, n, alpha, out);
        if (auto* i = o.getComponent<Image>(); i && i->isLive()) paintImage(*i, n, alpha, out);
        if (auto* b = o.getComponent<Button>(); b && b->isLive()) {
            // Filled by position: pressed, hovered, focused, disabled.
            const ButtonState state{b->pressedLook, b->hoveredLook, b == context.focused, !b->interactable};
            paintButton(b->shownLook(), b->text, state, *b, n, out);
        }
        if (auto* h = o.getComponent<HoldButton>(); h && h->isLive())
            paintButton(h->shownLook(), {}, ButtonState{h->held()}, *h, n, out);
        if (auto* s = o.getComponent<Spinner>(); s && s->isLive()) paintSpinner(*s, n, context.now, out);
        if (auto* t = o.getComponent<Text>(); t && t->isLive()) paintText(*t, n, alpha, out);
    }
}

void paintLabels(const std::vector<Label>& labels, DrawList& out) {
    Font& font = Font::regular();
    for (const Label& l : labels) {
        // Only the rectangle's corner is used; its width and height play no part.
        out.text(font, l.text, kLabelPixels, {l.rect.x + 1, l.rect.y + 1}, {0, 0, 0, 0.6f});
        out.text(font, l.text, kLabelPixels, {l.rect.x, l.rect.y}, {1, 1, 1, 1});
    }
}

void paintOverlay(const std::vector<std::string>& lines, glm::ivec2 screen, DrawList& out) {
    if (lines.empty()) return;
    Font& font = Font::regular();
    constexpr float kMargin = 8, kPadding = 8, kLine = kLabelPixels + 2;
    float width = 0;
    for (const std::string& line : lines) width = std::max(width, font.measure(line, kLabelPixels));
    // Each line takes 18 pixels, so three lines make a box 70 tall.
    const float boxWidth = width + 2 * kPadding, boxHeight = kLine * static_cast<float>(lines.size()) + 2 * kPadding;
    const float left = static_cast<float>(screen.x) - kMargin - boxWidth;
    out.roundedRect({left, kMargin, boxWidth, boxHeight}, {0, 0, 0, 0.65f}, 6);
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.text(font, lines[i], kLabelPixels, {left + kPadding, kMargin + kPadding + kLine * static_cast<float>(i)},
                 {1, 1, 1, 1});
}

void paintNotice(const std::string& line, int screenWidth, DrawList& out) {
    Font& font = Font::regular();
    const float width = font.measure(line, kLabelPixels);
    // Rounding comes before the padding of 14 is taken off, so the text starts on a whole pixel:
    // 301 wide on a 1280 screen gives 489.5, rounded to 490, with the band at 476.
    const Rect band{std::round((static_cast<float>(screenWidth) - width) / 2) - 14, 12, width + 28, kLabelPixels + 16.0f};
    out.roundedRect(band, {0.08f, 0.08f, 0.1f, 0.85f}, 8);
    out.text(font, line, kLabelPixels, {band.x + 14, band.y + 8}, {1, 0.92f, 0.6f, 1});
}

}  // namespace engine::ui
