// The box of one node item on the canvas: its geometry in graph units (centred on the item's position), its
// pins along the top (inputs) and bottom (outputs) edges, its painting by zoom, its hit test and its pin lookup.
#pragma once

#include <memory>
#include <vector>

#include "grapheditor/NGEComponent.h"
#include "grapheditor/PinComponent.h"

namespace Veltra {

class NodeItem;
class NodePin;

class NodeItemComponent : public NGEComponent {
public:
    using PinList = std::vector<std::unique_ptr<PinComponent>>;

    NodeItemComponent(NodeGraphEditorPanel& panel, NodeItem* item);
    ~NodeItemComponent() override;

    NodeItem* getItem() const { return item; }
    bool isSelected() const { return selected; }
    void setSelected(bool on) { selected = on; }

    juce::Point<float> getSize() const { return size; }
    juce::Point<float> getCentre() const { return topLeft + size * 0.5f; }
    juce::Point<float> getTopLeft() const { return topLeft; }
    void setCentre(juce::Point<float> centre);
    void rememberPosition() { rememberedTopLeft = topLeft; }
    juce::Point<float> getRememberedCentre() const { return rememberedTopLeft + size * 0.5f; }
    // The box sized for the item's name and pins again, centre kept; the connectors follow.
    void updateSize();
    // Node boxes build their pins again from the node's pins; other boxes keep theirs.
    virtual void rebuildPins() {}

    // The pin under a point in graph units (outputs first); none below zoom 0.35.
    PinComponent* findPinAt(juce::Point<float> point) const;
    const PinList& getInputPins() const { return inputPins; }
    const PinList& getOutputPins() const { return outputPins; }
    PinComponent* findInputPin(const NodePin* pin) const;
    PinComponent* findOutputPin(const NodeItem* outputItem) const;
    // The panel picks an item under the mouse only while the left button is held.
    static bool isDragButton(const juce::MouseEvent& event);

    // The item's colour (a node's is the colour of its output type, a graph's that of its type).
    juce::Colour getItemColour() const;

    void paint(juce::Graphics& g) override;
    bool hitTest(float x, float y) override;
    bool intersectsArea(float x0, float y0, float x1, float y1) override;
    juce::Rectangle<int> getViewBounds() override;

protected:
    // The box with its strip, outline, name, icon and pins; the view box it was drawn in.
    juce::Rectangle<float> paintBox(juce::Graphics& g);
    // The pins spread evenly along the edges.
    void placePins();
    // A new size about the same centre, pins placed, old and new areas repainted.
    void resize(juce::Point<float> newSize);
    bool hasIconStrip() const;
    const juce::Image* icon() const;

    NodeItem* item;
    juce::Point<float> topLeft;
    juce::Point<float> size{75.0f, 25.0f};
    juce::Point<float> rememberedTopLeft;
    PinList inputPins;
    PinList outputPins;
    juce::Path boxPath;
    juce::Path iconStripPath;
    bool selected = false;
    juce::String name;  // the item's name, kept for painting
    // The name laid out in a text area at the origin, kept while the zoom, the area and the name stay.
    juce::GlyphArrangement nameGlyphs;
    juce::Rectangle<int> nameArea;
    float nameZoom = -1.0f;
};

}  // namespace Veltra
