// The selection rectangle: its area in graph units, painting and the overlap test.
#include "grapheditor/NodeLasso.h"

#include <cmath>

#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"

namespace Veltra {

// Keeps a rectangle in graph units between two dragged points, which the panel's view transform
// maps for painting and bounds. covers reports hits only between begin and finish; finish leaves
// the last area in place.
void NodeLasso::begin(juce::Point<float> graphPoint) {
    active = true;
    area = {graphPoint.x, graphPoint.y, 0, 0};
    repaint();
}

void NodeLasso::update(juce::Point<float> a, juce::Point<float> b) {
    // Called before and after the change, so that both the old and the new area are repainted.
    repaint();
    // The points may be any two opposite corners, as the constructor sorts them.
    area = juce::Rectangle<float>(a, b);
    repaint();
}

void NodeLasso::finish() {
    active = false;
    repaint();
}

bool NodeLasso::covers(NodeItemComponent& component) const {
    if (!active) return false;
    return component.intersectsArea(area.getX(), area.getY(), area.getRight(), area.getBottom());
}

void NodeLasso::paint(juce::Graphics& g) {
    g.setColour(juce::Colour(static_cast<juce::uint8>(160), 128, 0));
    g.drawRect(area.transformedBy(panel.getViewTransform()), 2.0f);
}

juce::Rectangle<int> NodeLasso::getViewBounds() {
    const juce::Rectangle<float> v = area.transformedBy(panel.getViewTransform()).expanded(2.0f);
    // Rounds outward to keep partly covered pixels: edges 10.4 and 20.2 give x 10 and width 11.
    const int x = static_cast<int>(std::floor(v.getX())), y = static_cast<int>(std::floor(v.getY()));
    return {x, y, static_cast<int>(std::ceil(v.getRight())) - x, static_cast<int>(std::ceil(v.getBottom())) - y};
}

}  // namespace Veltra
