// One pin on an item box: a node's input (top edge) or output (bottom edge), or a nested graph's input or
// output linker. Paints its dot or ring, is hit within 8 units, and follows whether its input holds an
// internal node.
#pragma once

#include "grapheditor/NGEComponent.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeItem;
class NodeItemComponent;
class NodePin;

class PinComponent : public juce::SettableTooltipClient, public NGEComponent, public MessageThreadNodeItemObserver {
public:
    enum Kind { INPUT_PIN = 1, OUTPUT_PIN = 2, INPUT_LINKER = 3, OUTPUT_LINKER = 4 };

    // An input kind, on a pin of a node (INPUT_LINKER when the node is an input linker).
    PinComponent(NodeGraphEditorPanel& panel, NodeItemComponent& owner, NodePin* pin);
    // An output kind, on an item (OUTPUT_LINKER when the item is an output linker node).
    PinComponent(NodeGraphEditorPanel& panel, NodeItemComponent& owner, NodeItem* item);
    ~PinComponent() override;

    int getKind() const { return kind; }
    bool isInput() const { return kind == INPUT_PIN || kind == INPUT_LINKER; }
    NodePin* getPin() const { return pin; }
    NodeItem* getItem() const { return item; }
    NodeItemComponent& getOwner() const { return owner; }
    juce::Point<float> getPosition() const { return position; }
    void setPosition(juce::Point<float> p) { position = p; }
    juce::Colour getColour() const;
    juce::String getName() const;
    bool isHighlighted() const { return highlighted; }
    void setHighlighted(bool on) { highlighted = on; }
    // For a dragged output: the target offers several of its inputs to it.
    bool offersMultiConnect(const NodeItemComponent& target) const;

    // The tool tip is the pin's name as it is now.
    juce::String getTooltip() override { return getName(); }

    void paint(juce::Graphics& g) override;
    bool hitTest(float x, float y) override;
    bool intersectsArea(float, float, float, float) override { return false; }
    juce::Rectangle<int> getViewBounds() override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;

private:
    void observeInput();

    int kind;
    NodeItemComponent& owner;
    juce::Point<float> position;
    NodePin* pin = nullptr;
    NodeItem* item = nullptr;
    bool highlighted = false;
};

// "INPUT_PIN", "OUTPUT_PIN", "INPUT_LINKER", "OUTPUT_LINKER"; "INVALID_TYPE" for anything else.
const char* pinKindName(int kind);

}  // namespace Veltra
