// The gradient editor: painting the stops, the markers and their mouse handling, adding and removing points.
#include "inspector/GradientTextureComponent.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "inspector/EditTransaction.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/nodes/TextureNodes.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// Draws a gradient texture as a bar with markers and lets the user select, drag, add and remove
// control points. Each point is a pair of the node's dynamic pins, position then colour, and is
// known by the index of its position pin. Mouse moves set hoveredPoint, a press copies it to
// selectedPoint, and dragging or removing acts on the selected one. Painting reads the pins afresh
// through stops(), so the component keeps no copy of the gradient.
constexpr int kAddImage = 50;
constexpr int kRemoveImage = 60;
// The comparison in findPointAt is strict, so a marker is hit up to 12 pixels away.
constexpr int kHitDistance = 13;
// This is 1 / 2.2.
constexpr float kDisplayGamma = 0.4545455f;

// Compared with the value of the interpolation pin. Any other value, such as the 0 returned
// without a node, leaves the bar as a bare checkerboard.
enum Interpolation { CONSTANT = 1, LINEAR = 2, CUBIC = 3 };

// The display colour of a colour pin: black when nothing feeds it, see-through when the feeding node has no
// value of its own (a texture), else its value.
juce::Colour pinColour(const NodePin* pin) {
    const Node* source = pin != nullptr ? pin->inputNode() : nullptr;
    ColorF colour{0.0f, 0.0f, 0.0f, 1.0f};
    // A linker as the direct source counts as no source and stays black.
    if (source != nullptr && !source->isLinker()) {
        if (!source->attributes().infoSet().positionOf(A_VALUE)) {
            colour = {0.5f, 0.5f, 0.5f, 0.0f};
        } else {
            const Vec3<float> v = pin->getFloat3();
            colour = {v.x, v.y, v.z, 1.0f};
        }
    }
    return colour.toJuceColour(kDisplayGamma);
}

}  // namespace

// The cast gives null for a node of another type. The methods that use node test for that, and the
// component then shows only the scale and an empty checkerboard.
GradientTextureComponent::GradientTextureComponent(Node* nodeArgument, NodeType)
    : ItemSubComponent(nodeArgument),
      node(dynamic_cast<GradientTextureNode*>(nodeArgument)),
      scaleCache(std::make_unique<WidgetImageCache>()) {
    setInterceptsMouseClicks(true, true);
    addButton = MiniIconButton::create(recordImage(kAddImage));
    addButton->setTooltip("Add new control point");
    addButton->addListener(this);
    addButton->setBounds(3, 10, 16, 16);
    addAndMakeVisible(*addButton);
    removeButton = MiniIconButton::create(recordImage(kRemoveImage));
    removeButton->setTooltip("Remove selected control point");
    removeButton->addListener(this);
    removeButton->setBounds(3, 29, 16, 16);
    addAndMakeVisible(*removeButton);
}

GradientTextureComponent::~GradientTextureComponent() {
    removeButton.reset();
    addButton.reset();
}

// Tells whether an index names the position pin of a complete pair. With four pins, 0 and 2 pass,
// while -1, 1, 3 and 4 fail. Other methods rely on it before indexing the pins, as it also covers
// a null node.
bool GradientTextureComponent::namesPositionPin(int index) const {
    return node != nullptr && index >= 0 && index % 2 == 0 && static_cast<uint32_t>(index) + 1 < node->dynPinCount();
}

void GradientTextureComponent::paint(juce::Graphics& g) {
    const int a = getWidth() - kBarX;
    if (a <= 0) return;
    const juce::Image scale = scaleCache->linearScale(juce::Colour(0xffa0a0a0), a, false, 0.0f, 1.0f);
    if (scale.isValid()) g.drawImageAt(scale, kBarX, 0);
    const juce::Rectangle<int> bar(kBarX, kScaleBottom, a, kBarBottom - kScaleBottom);
    // Painted beneath the gradient so that stops with zero alpha show up as see-through.
    g.fillCheckerBoard(bar.toFloat(), 4.0f, 4.0f, juce::Colour(0xff252525), juce::Colours::white);
    if (node == nullptr) return;

    const std::vector<Stop> list = stops();
    const int mode = interpolation();
    if (mode == LINEAR || mode == CUBIC) {
        g.setGradientFill(barGradient(list, mode));
        g.fillRect(bar);
    } else if (mode == CONSTANT) {
        // Rounds to the nearest pixel. Neighbouring strips compute their shared edge from the same
        // position, so no gap opens between them.
        const auto x = [a](float p) { return static_cast<int>(p * static_cast<float>(a) + 0.5f); };
        // Each stop's colour holds until the next stop, so the last stop paints no strip of its
        // own.
        for (size_t j = 0; j + 1 < list.size(); ++j) {
            const int x0 = x(list[j].position), x1 = x(list[j + 1].position);
            g.setColour(list[j].colour);
            g.fillRect(x0 + kBarX, kScaleBottom, x1 - x0, kBarBottom - kScaleBottom);
        }
    }

    const std::vector<DynamicNodePin*>& pins = node->dynamicPins();
    const float left = static_cast<float>(kBarX);
    AppLookAndFeel& look = getAppLookAndFeel();
    // Steps over pairs; the bound skips a position pin that has no colour pin after it.
    for (size_t k = 0; k + 1 < pins.size(); k += 2) {
        const int index = static_cast<int>(k);
        const float px = std::trunc(pins[k]->getFloat() * static_cast<float>(a) + 0.5f) + left;
        look.drawTriangleMarker(g, false, px, static_cast<float>(kBarBottom), 10.0f, index == hoveredPoint,
                                index == selectedPoint);
    }
}

// Returns the stops in order of position, including the start and end colours from the P_MIN and
// P_MAX pins. The list is empty without a node and otherwise keeps at least two entries when the
// control points lie within 0 to 1.
std::vector<GradientTextureComponent::Stop> GradientTextureComponent::stops() const {
    std::vector<Stop> list;
    if (node == nullptr) return list;
    const std::vector<DynamicNodePin*>& pins = node->dynamicPins();
    std::vector<Stop> points;
    for (size_t k = 0; k + 1 < pins.size(); k += 2) points.push_back({pins[k]->getFloat(), pinColour(pins[k + 1])});
    // Pins need not be in order of position. A stable sort keeps points at the same position in
    // pin order, so equal stops do not swap between repaints.
    std::stable_sort(points.begin(), points.end(),
                     [](const Stop& x, const Stop& y) { return x.position < y.position; });
    list.push_back({0.0f, pinColour(node->pin(P_MIN))});
    list.insert(list.end(), points.begin(), points.end());
    list.push_back({1.0f, pinColour(node->pin(P_MAX))});
    // A control point at 0 stands in for the start value, one at 1 for the end value.
    while (list.size() >= 2) {
        // One entry goes per pass. Positions 0, 0, 0.5, 1, 1 first lose the start value, then the
        // end value, leaving 0, 0.5, 1. Of several points at 0 the last in pin order remains, of
        // several at 1 the first.
        if (list[1].position == 0.0f)
            list.erase(list.begin());
        else if (list[list.size() - 2].position == 1.0f)
            list.pop_back();
        else
            break;
    }
    return list;
}

int GradientTextureComponent::interpolation() const {
    return node != nullptr ? orNull(node->pin(P_GRADIENT_INTERP_TYPE)).getInt() : 0;
}

juce::ColourGradient GradientTextureComponent::barGradient(const std::vector<Stop>& list, int mode) const {
    const float left = static_cast<float>(kBarX);
    const float right = static_cast<float>(getWidth());
    if (list.empty()) return {};
    // Spans the bar only, from its left edge to the component's right edge; the first and last
    // stops supply the two end colours.
    juce::ColourGradient gradient(list.front().colour, left, 0.0f, list.back().colour, right, 0.0f, false);
    for (size_t w = 1; w + 1 < list.size(); ++w)
        gradient.addColour(std::clamp(static_cast<double>(list[w].position), 0.0, 1.0), list[w].colour);
    if (mode != CUBIC) return gradient;
    // Samples of the smooth curve 3t² - 2t³, for example 0.12 - 0.016 = 0.104 at t = 0.2. JUCE
    // blends linearly between stops, so four extra ones per span approximate the curve.
    static constexpr float kT[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    static constexpr float kWeight[4] = {0.104f, 0.352f, 0.648f, 0.896f};
    for (size_t w = 0; w + 1 < list.size(); ++w) {
        const float p0 = list[w].position, p1 = list[w + 1].position;
        // Spans of 0.005 or less get no extra stops, as the curve would hardly show there.
        if (!(p1 - p0 > 0.005f)) continue;
        // Between stops at 0 and 0.5 the first extra one lies at 0.1 and takes 10.4 percent of the
        // second colour.
        for (int i = 0; i < 4; ++i)
            gradient.addColour(std::clamp(static_cast<double>(kT[i] * p1 + (1.0f - kT[i]) * p0), 0.0, 1.0),
                               list[w].colour.interpolatedWith(list[w + 1].colour, kWeight[i]));
    }
    return gradient;
}

// Sets hoveredPoint to the nearest marker in horizontal distance, or to -1 when none is close
// enough or the mouse is on the scale above the bar. At equal distance the earlier pin pair wins.
void GradientTextureComponent::findPointAt(int mx, int my) {
    int hit = -1;
    if (my > kScaleBottom && node != nullptr) {
        const float a = static_cast<float>(getWidth() - kBarX);
        int best = kHitDistance;
        const std::vector<DynamicNodePin*>& pins = node->dynamicPins();
        for (size_t k = 0; k + 1 < pins.size(); k += 2) {
            const int px = static_cast<int>(pins[k]->getFloat() * a + static_cast<float>(kBarX));
            const int d = std::abs(mx - px);
            if (d < best) {
                best = d;
                hit = static_cast<int>(k);
            }
        }
    }
    hoveredPoint = hit;
}

void GradientTextureComponent::mouseMove(const juce::MouseEvent& e) {
    const int before = hoveredPoint;
    findPointAt(e.x, e.y);
    // Repaints only when the highlighted marker changes, not on every mouse move.
    if (hoveredPoint != before) repaint();
}

void GradientTextureComponent::mouseExit(const juce::MouseEvent&) {
    if (hoveredPoint == -1) return;
    hoveredPoint = -1;
    repaint();
}

void GradientTextureComponent::mouseDown(const juce::MouseEvent& e) {
    findPointAt(e.x, e.y);
    if (e.mods.isPopupMenu()) {
        // A popup click belongs to the parent, which gets the event in its own coordinates; the
        // selection stays as it was.
        if (juce::Component* parent = getParentComponent()) parent->mouseDown(e.getEventRelativeTo(parent));
        return;
    }
    if (selectedPoint == hoveredPoint) return;
    // A press away from every marker copies -1 and so clears the selection.
    selectedPoint = hoveredPoint;
    repaint();
}

void GradientTextureComponent::mouseDrag(const juce::MouseEvent& e) {
    // The check also guarantees a non-null node and an index within the pins for the lines below.
    if (e.mods.isPopupMenu() || !namesPositionPin(selectedPoint)) return;
    // With a bar 200 pixels wide, a mouse 50 pixels into it gives 0.25. The maximum with 1 avoids
    // dividing by zero, and the clamp keeps the point on the bar when the mouse leaves it.
    const float x = std::clamp(static_cast<float>(e.x - kBarX) / static_cast<float>(std::max(1, getWidth() - kBarX)),
                               0.0f, 1.0f);
    NodePin* position = node->dynamicPins()[static_cast<size_t>(selectedPoint)];
    // All moves of one drag share a merged edit, which mouseUp closes, so that undo takes back the
    // whole drag.
    inUndoTransaction(mergedEdit(this, 0), [&] { position->setFloat(x, 4, undoRecording()); });
}

void GradientTextureComponent::mouseUp(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) return;
    endEditMerging();
}

void GradientTextureComponent::refreshFromItem(const ChangeEvent&, void*) {
    // After an undo or an edit elsewhere the indices may name no control point any more.
    if (!namesPositionPin(selectedPoint)) selectedPoint = -1;
    if (!namesPositionPin(hoveredPoint)) hoveredPoint = -1;
    repaint();
}

void GradientTextureComponent::buttonClicked(juce::Button* button) {
    if (node == nullptr) return;
    if (button == addButton.get()) {
        inUndoTransaction(discreteEdit(), [this] { node->addControlPoint(true); });
    } else if (button == removeButton.get()) {
        // Only the point the user selected, and only while it still exists, is removed.
        if (!namesPositionPin(selectedPoint)) {
            selectedPoint = -1;
            return;
        }
        // Copied to a local because selectedPoint can change while the removal runs.
        const int removed = selectedPoint;
        inUndoTransaction(discreteEdit(), [this, removed] {
            node->removeControlPoint(static_cast<uint32_t>(removed), true);
        });
        // The refresh during the removal may have cleared the index: the selection moves to the point that took
        // the removed one's place, or to the new last one.
        const int remaining = static_cast<int>(node->dynPinCount());
        // With six pins, removing the point at 4 leaves four pins, and the selection falls back to
        // 4 - 2 = 2, the last position pin. Removing the one at 2 keeps 2, which now names the
        // following point.
        if (remaining == 0)
            selectedPoint = -1;
        else
            selectedPoint = removed >= remaining ? remaining - 2 : removed;
    }
    repaint();
}

}  // namespace Veltra
