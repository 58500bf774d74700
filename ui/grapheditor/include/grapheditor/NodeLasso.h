// The rubber-band rectangle that selects item boxes it overlaps.
#pragma once

#include "grapheditor/NGEComponent.h"

namespace Veltra {

// Declares the rubber-band rectangle as a canvas object that is painted but never picked: its own
// hit and area tests answer false whatever its size, and covers takes the item box to be tested.
class NodeItemComponent;

class NodeLasso : public NGEComponent {
public:
    explicit NodeLasso(NodeGraphEditorPanel& panel) : NGEComponent(panel) {}

    void begin(juce::Point<float> graphPoint);
    void update(juce::Point<float> a, juce::Point<float> b);
    void finish();
    bool isActive() const { return active; }
    juce::Rectangle<float> getArea() const { return area; }
    bool covers(NodeItemComponent& component) const;

    void paint(juce::Graphics& g) override;
    bool hitTest(float, float) override { return false; }
    bool intersectsArea(float, float, float, float) override { return false; }
    juce::Rectangle<int> getViewBounds() override;

private:
    juce::Rectangle<float> area;
    // A new lasso is inactive and its area is empty.
    bool active = false;
};

}  // namespace Veltra
