// The freehand stroke that cuts connections: its points in view pixels and the test whether it crosses a
// connector's curve.
#pragma once

#include <vector>

#include "grapheditor/NGEComponent.h"

namespace Veltra {

class ConnectorComponent;

class ConnectionCutter : public NGEComponent {
public:
    explicit ConnectionCutter(NodeGraphEditorPanel& panel) : NGEComponent(panel) {}

    void begin(juce::Point<float> graphPoint);
    void addPoint(juce::Point<float> graphPoint);
    void finish();
    bool isActive() const { return active; }
    bool crosses(ConnectorComponent& connector);

    void paint(juce::Graphics& g) override;
    bool hitTest(float, float) override { return false; }
    bool intersectsArea(float, float, float, float) override { return false; }
    juce::Rectangle<int> getViewBounds() override;

private:
    bool active = false;
    juce::Rectangle<float> bounds;
    std::vector<juce::Point<float>> points;
};

}  // namespace Veltra
