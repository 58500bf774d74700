// The abstract object drawn on a graph canvas: not a toolkit component but a light object that knows its panel
// and offers painting, hit tests in graph units, the lasso's area test and the pixel area it covers.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeGraphEditorPanel;

class NGEComponent {
public:
    explicit NGEComponent(NodeGraphEditorPanel& panel) : panel(panel) {}
    virtual ~NGEComponent() = default;
    NGEComponent(const NGEComponent&) = delete;
    NGEComponent& operator=(const NGEComponent&) = delete;

    // Draws the object in view pixels.
    virtual void paint(juce::Graphics& g) = 0;
    // Whether a point in graph units hits the object.
    virtual bool hitTest(float x, float y) = 0;
    // Whether the object overlaps the rectangle with corners (x0, y0) and (x1, y1), graph units.
    virtual bool intersectsArea(float x0, float y0, float x1, float y1) = 0;
    // The pixel area the object covers, for repainting.
    virtual juce::Rectangle<int> getViewBounds() = 0;

    // Asks the panel to repaint the area of getViewBounds.
    void repaint();
    NodeGraphEditorPanel& getPanel() const { return panel; }

protected:
    NodeGraphEditorPanel& panel;
};

}  // namespace Veltra
