// The connection curve: its shape, painting styles and hit test.
#include "grapheditor/ConnectorComponent.h"

#include <algorithm>
#include <cmath>

#include "grapheditor/NodeGraphEditorPanel.h"

namespace Veltra {

// Draws a connection as one cubic curve between two points in graph units. Moving an end rebuilds
// both the curve and a wider outline used for hits; the panel's view transform is applied only
// when painting or computing bounds, so zooming and panning need no rebuild.
ConnectorComponent::ConnectorComponent(NodeGraphEditorPanel& panel, juce::Colour colour)
    : NGEComponent(panel), colour(colour) {}

void ConnectorComponent::setStart(juce::Point<float> p) {
    // Repaints the old area while the curve still has its old shape; rebuild repaints the new one.
    repaint();
    start = p;
    rebuild();
}

void ConnectorComponent::setEnd(juce::Point<float> p) {
    repaint();
    end = p;
    rebuild();
}

void ConnectorComponent::setBothEnds(juce::Point<float> p) {
    repaint();
    start = end = p;
    rebuild();
}

void ConnectorComponent::rebuild() {
    // The control points sit at most 20 units above or below the ends. From (0, 0) to (100, 50) c
    // is 20, giving controls (0, 20) and (100, 30); with the end only 5 lower, c is 5.
    const float c = std::clamp(end.y - start.y, -20.0f, 20.0f);
    curve.clear();
    curve.startNewSubPath(start);
    curve.cubicTo(start.x, start.y + c, end.x, end.y - c, end.x, end.y);
    hitPath.clear();
    // The outline is 10 graph units wide, 5 to each side, so its width on screen scales with the
    // zoom.
    juce::PathStrokeType(10.0f).createStrokedPath(hitPath, curve, {}, 1.0f);
    repaint();
}

std::pair<float, float> ConnectorComponent::distancesToEnds(float x, float y) const {
    const juce::Point<float> p(x, y);
    return {p.getDistanceFrom(start), p.getDistanceFrom(end)};
}

void ConnectorComponent::setStyle(bool dashedStyle, bool fadedStyle) {
    dashed = dashedStyle;
    faded = fadedStyle;
    repaint();
}

void ConnectorComponent::paint(juce::Graphics& g) {
    if (!g.clipRegionIntersects(getViewBounds())) return;
    const float z = panel.getZoom();
    // Thickness is in view pixels: 1 at zoom 0.5, 1.5 from zoom 0.75 up, and 1.5 more when
    // selected.
    const float t = std::min(1.5f, 2.0f * z) + (selected ? 1.5f : 0.0f);
    g.setColour(faded ? colour.withMultipliedAlpha(0.25f) : colour);
    if (dashed || faded) {
        viewCurve = curve;
        // Transforming before dashing keeps the dashes 5 pixels long with gaps of 2 at every zoom.
        viewCurve.applyTransform(panel.getViewTransform());
        static const float dashes[] = {5.0f, 2.0f};
        juce::Path stroke;
        juce::PathStrokeType(t).createDashedStroke(stroke, viewCurve, dashes, 2);
        g.fillPath(stroke);
    } else {
        g.strokePath(curve, juce::PathStrokeType(t), panel.getViewTransform());
    }
}

bool ConnectorComponent::hitTest(float x, float y) {
    const auto [toStart, toEnd] = distancesToEnds(x, y);
    // Points within 7 graph units of either end never hit, even on the curve.
    return toStart > 7.0f && toEnd > 7.0f && hitPath.contains(x, y, 1.0f);
}

juce::Rectangle<int> ConnectorComponent::getViewBounds() {
    const juce::Rectangle<float> b = curve.getBoundsTransformed(panel.getViewTransform());
    // The margin ignores selection yet holds the thicker stroke: at zoom 1 it is 3 pixels, while a
    // selected line reaches 1.5 from its centre.
    const float m = 1.5f + std::min(1.5f, 2.0f * panel.getZoom());
    const int x = static_cast<int>(std::floor(b.getX() - m)), y = static_cast<int>(std::floor(b.getY() - m));
    const int right = static_cast<int>(std::ceil(b.getX() - m + std::max(0.0f, b.getWidth() + 2 * m)));
    const int bottom = static_cast<int>(std::ceil(b.getY() - m + std::max(0.0f, b.getHeight() + 2 * m)));
    return {x, y, right - x, bottom - y};
}

}  // namespace Veltra
