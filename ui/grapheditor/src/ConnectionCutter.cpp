// The cutting stroke: its points, bounds, painting and the crossing test against a connector's curve.
#include "grapheditor/ConnectionCutter.h"

#include <algorithm>
#include <cmath>

#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/NodeGraphEditorPanel.h"

namespace Veltra {

namespace {

// Collects a mouse stroke as a polyline and tells which connectors it crosses. Points arrive in
// graph units but are converted and kept in view pixels, so painting, bounds and the crossing test
// all work in pixels. begin starts a fresh stroke, addPoint extends it, and finish empties it,
// after which crosses answers false.
const juce::Colour kStrokeColour(static_cast<juce::uint8>(160), 128, 0);

}  // namespace

void ConnectionCutter::begin(juce::Point<float> graphPoint) {
    const juce::Point<float> v = panel.graphToView(graphPoint);
    active = true;
    bounds = {v.x, v.y, 2, 2};
    points.clear();
    points.push_back(v);
    repaint();
}

void ConnectionCutter::addPoint(juce::Point<float> graphPoint) {
    const juce::Point<float> v = panel.graphToView(graphPoint);
    points.push_back(v);
    // The bounds only grow: a stroke begun at (10, 10) covers 10 to 12 both ways, and adding (30,
    // 5) makes it x 10 to 30, y 5 to 12.
    bounds = juce::Rectangle<float>::leftTopRightBottom(std::min(bounds.getX(), v.x), std::min(bounds.getY(), v.y),
                                                        std::max(bounds.getRight(), v.x),
                                                        std::max(bounds.getBottom(), v.y));
    repaint();
}

void ConnectionCutter::finish() {
    repaint();
    points.clear();
    active = false;
    // The bounds outlive the cleared points, so this repaint still covers the area where the
    // stroke was drawn.
    repaint();
}

bool ConnectionCutter::crosses(ConnectorComponent& connector) {
    const juce::Rectangle<int> own = getViewBounds(), other = connector.getViewBounds();
    // Cheap rejection before the curve is flattened; a single point forms no segment and cuts
    // nothing.
    if (own.isEmpty() || other.isEmpty() || !own.intersects(other) || points.size() < 2) return false;
    // The curve is transformed to view pixels to match the stroke's points, then tested piece by
    // piece against each stroke segment.
    juce::PathFlatteningIterator segments(connector.getCurve(), panel.getViewTransform(), 10.0f);
    while (segments.next()) {
        const juce::Line<float> piece(segments.x1, segments.y1, segments.x2, segments.y2);
        for (size_t i = 1; i < points.size(); ++i)
            if (piece.intersects(juce::Line<float>(points[i - 1], points[i]))) return true;
    }
    return false;
}

void ConnectionCutter::paint(juce::Graphics& g) {
    g.setColour(kStrokeColour);
    for (size_t i = 1; i < points.size(); ++i) g.drawLine(juce::Line<float>(points[i - 1], points[i]), 1.5f);
}

juce::Rectangle<int> ConnectionCutter::getViewBounds() {
    // The margin of 2 pixels leaves room for the 1.5 pixel line, and rounding outwards keeps
    // partly covered pixels.
    const int x = static_cast<int>(std::floor(bounds.getX() - 2)), y = static_cast<int>(std::floor(bounds.getY() - 2));
    return {x, y, static_cast<int>(std::ceil(bounds.getRight() + 2)) - x,
            static_cast<int>(std::ceil(bounds.getBottom() + 2)) - y};
}

}  // namespace Veltra
