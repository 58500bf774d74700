// The item box's geometry, painting by zoom, hit tests and pin lookup.
#include "grapheditor/NodeItemComponent.h"

#include <algorithm>
#include <cmath>

#include "grapheditor/NodeGraphEditorPanel.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeSize.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Below this zoom pins are neither painted nor found by findPinAt, and hitTest enlarges selected
// boxes instead. The three uses must agree, or invisible pins would catch clicks. Positions and
// sizes of the box are kept in graph units; a view position is the graph position times the zoom
// plus the view offset.
constexpr float kPinZoom = 0.35f;
// The share of a cubic Bezier control arm that draws a quarter of an ellipse.
constexpr float kArc = 0.5522848f;

juce::Point<float> toPoint(Vec2<float> v) { return {v.x, v.y}; }

// Rounds the corner at (cx, cy). The path must already stand at (fromX, fromY), as that point only
// shapes the curve. From (90, 0) around (100, 0) to (100, 10), the control points are about (95.5,
// 0) and (100, 4.5).
void cornerTo(juce::Path& path, float cx, float cy, float x, float y, float fromX, float fromY) {
    path.cubicTo(fromX + (cx - fromX) * kArc, fromY + (cy - fromY) * kArc, x + (cx - x) * kArc, y + (cy - y) * kArc,
                 x, y);
}

}  // namespace

NodeItemComponent::NodeItemComponent(NodeGraphEditorPanel& panel, NodeItem* item)
    : NGEComponent(panel), item(item) {
    topLeft = rememberedTopLeft = toPoint(item->position());
    if (ChangeManager* changes = AppServices::changeManager()) selected = changes->isItemSelected(item);
    name = juce::String::fromUTF8(item->name().c_str());
    // The item's position is the centre of its box. The corner is set for the present size first,
    // because the resize below keeps the centre it finds.
    topLeft = toPoint(item->position()) - size * 0.5f;
    repaint();
    const Vec2<float> fitted = nodeItemDefaultSize(*item);
    resize({fitted.x, fitted.y});
}

NodeItemComponent::~NodeItemComponent() {
    // Marks the box's area for repainting while its geometry can still be read. It uses the panel,
    // which must therefore outlive its boxes.
    panel.repaint(getViewBounds());
    inputPins.clear();
    outputPins.clear();
}

void NodeItemComponent::setCentre(juce::Point<float> centre) {
    // Repaints before and after the move, so that both the old and the new area are redrawn; with
    // one call alone, a stale image could remain.
    repaint();
    topLeft = centre - size * 0.5f;
    placePins();
    repaint();
}

// Grows or shrinks around the centre: a box 100 wide with its left edge at 0 has it at -20 after a
// resize to 140. The centre must be read before size changes.
void NodeItemComponent::resize(juce::Point<float> newSize) {
    repaint();
    const juce::Point<float> centre = getCentre();
    size = newSize;
    topLeft = centre - size * 0.5f;
    placePins();
    repaint();
}

void NodeItemComponent::updateSize() {
    name = juce::String::fromUTF8(item->name().c_str());
    // No zoom is negative, so this forces paintBox to lay out the name again even when the area
    // keeps its size. The connectors are updated last, once resize has moved the pins.
    nameZoom = -1.0f;
    const Vec2<float> fitted = nodeItemDefaultSize(*item);
    resize({fitted.x, fitted.y});
    panel.updateConnectorsOf(*this);
}

// Spreads inputs along the top edge and outputs along the bottom with equal gaps: three pins on a
// width of 100 stand at 25, 50 and 75, a single one at 50. Adding 1 to the count also keeps the
// divisor above zero when there are no pins. It must run again after any change of position, size
// or pins.
void NodeItemComponent::placePins() {
    const float n = static_cast<float>(inputPins.size()) + 1.0f;
    for (size_t i = 0; i < inputPins.size(); ++i)
        inputPins[i]->setPosition({topLeft.x + static_cast<float>(i + 1) * size.x / n, topLeft.y});
    const float m = static_cast<float>(outputPins.size()) + 1.0f;
    for (size_t j = 0; j < outputPins.size(); ++j)
        outputPins[j]->setPosition({topLeft.x + static_cast<float>(j + 1) * size.x / m, topLeft.y + size.y});
}

PinComponent* NodeItemComponent::findPinAt(juce::Point<float> point) const {
    if (panel.getZoom() < kPinZoom) return nullptr;
    // Outputs are asked first, so an output wins where two pins overlap.
    for (const auto& pin : outputPins)
        if (pin->hitTest(point.x, point.y)) return pin.get();
    for (const auto& pin : inputPins)
        if (pin->hitTest(point.x, point.y)) return pin.get();
    return nullptr;
}

PinComponent* NodeItemComponent::findInputPin(const NodePin* pin) const {
    for (const auto& candidate : inputPins)
        if (candidate->getPin() == pin) return candidate.get();
    return nullptr;
}

// Output pins are matched by the item they stand for, unlike input pins, which are matched by the
// pin itself.
PinComponent* NodeItemComponent::findOutputPin(const NodeItem* outputItem) const {
    for (const auto& candidate : outputPins)
        if (candidate->getItem() == outputItem) return candidate.get();
    return nullptr;
}

bool NodeItemComponent::isDragButton(const juce::MouseEvent& event) { return event.mods.isLeftButtonDown(); }

juce::Colour NodeItemComponent::getItemColour() const { return juce::Colour(item->colour()); }

bool NodeItemComponent::hasIconStrip() const {
    if (item->isNode()) return true;
    // The cast relies on an item that is not a node being a graph; icon() does the same.
    const NodeGraphType type = static_cast<const NodeGraph*>(item)->type();
    return type == GT_SCRIPTED || type == GT_RENDER_JOB;
}

const juce::Image* NodeItemComponent::icon() const {
    return item->isNode() ? static_cast<const Node*>(item)->icon() : static_cast<const NodeGraph*>(item)->icon();
}

// Builds the paths in the box's own units, maps them to the view and returns the painted rectangle
// in view coordinates. Detail depends on e, the zoom times the desktop scale: a flat fill below
// 0.2, gradients and icon strip from 0.2, outline, name and icon from 0.3. The selection outline
// is drawn at any zoom.
juce::Rectangle<float> NodeItemComponent::paintBox(juce::Graphics& g) {
    const float z = panel.getZoom();
    const float s = static_cast<float>(juce::Desktop::getInstance().getGlobalScaleFactor());
    const float e = s * z;
    const bool snap = s == 1.0f && z > 0.75f;
    const juce::Point<float> offset = panel.getViewOffset();
    const float h = size.y, r = h / 2, c = r / 2;

    boxPath.clear();
    boxPath.startNewSubPath(size.x - c, 0);
    cornerTo(boxPath, size.x, 0, size.x, c, size.x - c, 0);
    boxPath.lineTo(size.x, h - c);
    cornerTo(boxPath, size.x, h, size.x - c, h, size.x, h - c);
    boxPath.lineTo(c, h);
    cornerTo(boxPath, 0, h, 0, h - c, c, h);
    boxPath.lineTo(0, c);
    cornerTo(boxPath, 0, 0, c, 0, 0, c);
    boxPath.closeSubPath();
    iconStripPath.clear();
    // The strip is a square as wide as the box is high. Its left corners repeat the box's curves,
    // so the two fills meet exactly at the edge.
    iconStripPath.startNewSubPath(h, 0);
    iconStripPath.lineTo(h, h);
    iconStripPath.lineTo(c, h);
    cornerTo(iconStripPath, 0, h, 0, h - c, c, h);
    iconStripPath.lineTo(0, c);
    cornerTo(iconStripPath, 0, 0, c, 0, 0, c);
    iconStripPath.closeSubPath();

    float x = topLeft.x * z + offset.x, y = topLeft.y * z + offset.y, W = size.x * z, H = size.y * z;
    if (snap) {
        // Half-pixel positions with whole sizes put a one-pixel outline on a single row of pixels:
        // x = 10.3 becomes 10.5 and W = 80.6 becomes 81.
        x = std::floor(x) + 0.5f;
        y = std::floor(y) + 0.5f;
        W = std::floor(W + 0.5f);
        H = std::floor(H + 0.5f);
    }
    // Scaling by W / size.x rather than by the zoom makes the path fill the rounded size exactly.
    // Both sizes must be above zero.
    const juce::AffineTransform transform = juce::AffineTransform::scale(W / size.x, H / size.y).translated(x, y);

    // Small boxes are darkened less, so they keep more of their colour: from zoom 0.5 up the
    // amount is 0.58, at 0.25 it is 0.58 * 0.75 = 0.435.
    const float u = std::max(0.0f, 1.0f - 2.0f * z);
    float amount = 0.58f * (1.0f - u * u);
    if (e < 0.2f) amount *= 0.6f;
    const juce::Colour fill = getItemColour().interpolatedWith(juce::Colours::black, amount);
    const bool strip = hasIconStrip();
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();

    if (e < 0.2f) {
        g.setColour(fill);
        g.fillPath(boxPath, transform);
    } else {
        const float opacity = std::min(1.0f, 1.15f - 0.3f * z);
        g.setGradientFill(juce::ColourGradient(fill.brighter(0.5f), 0, y, fill, 0, y + H / 2, false));
        // The opacity must follow the gradient, since setting a fill replaces the earlier opacity.
        // Boxes are opaque up to zoom 0.5 and let more through when closer, with 0.85 at zoom 1.
        g.setOpacity(opacity);
        g.fillPath(boxPath, transform);
        if (strip) {
            const juce::Colour grey(0xff828282);
            g.setGradientFill(juce::ColourGradient(grey.brighter(0.5f), 0, y, grey, 0, y + H / 2, false));
            g.setOpacity(opacity);
            g.fillPath(iconStripPath, transform);
        }
        g.setOpacity(1.0f);
    }

    bool outlined = false;
    if (selected) {
        g.setColour(lookAndFeel.getHighlightColour());
        // The transform applies to the path and not to the stroke, so the width is in view units:
        // 2 at zoom 1, against 1 for an unselected box.
        g.strokePath(boxPath, juce::PathStrokeType(1.0f + z), transform);
        outlined = true;
    } else if (e >= 0.3f) {
        g.setColour(lookAndFeel.getDarkPanelColour());
        g.strokePath(boxPath, juce::PathStrokeType(z), transform);
        outlined = true;
    }
    if (e >= 0.2f && strip) {
        // The strip's right edge in the outline colour, or in the strip's gradient when there is no outline.
        if (!outlined) {
            const juce::Colour grey(0xff828282);
            g.setGradientFill(juce::ColourGradient(grey.brighter(0.5f), 0, y, grey, 0, y + H / 2, false));
        }
        g.drawLine(x + H, y, x + H, y + H, z);
    }
    if (e >= 0.3f) {
        g.setColour(lookAndFeel.getBrightTextColour());
        const juce::Rectangle<int> textArea =
            strip ? juce::Rectangle<int>(static_cast<int>(x + H), static_cast<int>(y), static_cast<int>(W - H),
                                         static_cast<int>(H))
                  : juce::Rectangle<int>(static_cast<int>(x), static_cast<int>(y), static_cast<int>(W),
                                         static_cast<int>(H));
        // Laid out again only when the zoom, the area's size or the name changed; panning moves the layout.
        if (nameZoom != z || nameArea.getWidth() != textArea.getWidth() || nameArea.getHeight() != textArea.getHeight()) {
            nameGlyphs.clear();
            nameGlyphs.addFittedText(panel.getZoomedFont(), name, 0, 0, static_cast<float>(textArea.getWidth()),
                                     static_cast<float>(textArea.getHeight()), juce::Justification::centred, 1,
                                     std::min(0.7f / z, 1.0f));
            nameZoom = z;
            nameArea = textArea;
        }
        nameGlyphs.draw(g, juce::AffineTransform::translation(static_cast<float>(textArea.getX()),
                                                             static_cast<float>(textArea.getY())));
        if (strip) {
            if (const juce::Image* image = icon(); image != nullptr && image->isValid()) {
                const int iw = image->getWidth();
                // Half the icon's side in graph units, at most 8. With a height of 20 at zoom 1
                // and no snapping, a 32 pixel icon gets pad 2 and scale 16 / 32 = 0.5. Only the
                // width is used, so icons are taken as square.
                const float k = iw < 16 ? static_cast<float>(iw) / 2 : 8.0f;
                float pad = (size.y / 2 - k) * z;
                // x already ends in .5 when snapping, so a pad ending in .5 starts the image on a
                // whole pixel.
                if (snap) pad = std::floor(pad) + 0.5f;
                const float scale = (H - 2 * pad) / static_cast<float>(iw);
                g.drawImageTransformed(*image,
                                       juce::AffineTransform::scale(scale).translated(x + pad, y + pad));
            }
        }
    }
    if (e >= 0.2f && z >= kPinZoom) {
        for (const auto& pin : inputPins) pin->paint(g);
        for (const auto& pin : outputPins) pin->paint(g);
    }
    return {x, y, W, H};
}

void NodeItemComponent::paint(juce::Graphics& g) {
    // Skips boxes outside the area being redrawn, so getViewBounds has to cover all that paintBox
    // draws.
    if (!g.clipRegionIntersects(getViewBounds())) return;
    paintBox(g);
}

bool NodeItemComponent::hitTest(float x, float y) {
    float top = topLeft.y, height = size.y;
    const float z = panel.getZoom();
    if (selected && z < kPinZoom) {
        // Keeps a selected box as high on screen as at zoom 0.35, so it stays easy to grab. At
        // zoom 0.175 the factor is 2: a height of 20 counts as 40, with 10 added above and below.
        const float grow = (kPinZoom / z - 1.0f) * size.y;
        top -= grow / 2;
        height += grow;
    }
    return topLeft.x < x && x < topLeft.x + size.x && top < y && y < top + height;
}

// Expects ordered corners, x0 <= x1 and y0 <= y1. Areas that merely touch the box's edge don't
// count.
bool NodeItemComponent::intersectsArea(float x0, float y0, float x1, float y1) {
    return x1 > topLeft.x && topLeft.x + size.x > x0 && y1 > topLeft.y && topLeft.y + size.y > y0;
}

juce::Rectangle<int> NodeItemComponent::getViewBounds() {
    const float z = panel.getZoom();
    const juce::Point<float> offset = panel.getViewOffset();
    // Leaves 8 graph units above and below, where the pins sit on the edges, but only a pixel or
    // two at the sides. A 100 by 20 box at the origin, at zoom 1 without offset, gives x -1, y -8,
    // width 103 and height 37.
    const float m = std::ceil(8.0f * z);
    return {static_cast<int>(std::floor(topLeft.x * z + offset.x - 1)),
            static_cast<int>(std::floor(topLeft.y * z + offset.y - m)),
            static_cast<int>(std::floor(size.x * z + 3.5f)), static_cast<int>(std::floor(size.y * z + 2 * m + 1.5f))};
}

}  // namespace Veltra
