// A pin on an item box: its kind, colour, name, painting, hit test and the observation of its internal node.
#include "grapheditor/PinComponent.h"

#include <cmath>

#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

// A component stands for either an input, with pin set, or an output, with item set, and colour,
// name and painting branch on that. Only inputs observe the model: observeInput chooses the first
// observation and onNodeItemChange swaps it as items come and go, then repaints. The position is
// in graph units; painting and view bounds go through the panel's view transform, while hitTest
// compares graph units directly.
const char* pinKindName(int kind) {
    switch (kind) {
        case PinComponent::INPUT_PIN: return "INPUT_PIN";
        case PinComponent::OUTPUT_PIN: return "OUTPUT_PIN";
        case PinComponent::INPUT_LINKER: return "INPUT_LINKER";
        case PinComponent::OUTPUT_LINKER: return "OUTPUT_LINKER";
        default: return "INVALID_TYPE";
    }
}

PinComponent::PinComponent(NodeGraphEditorPanel& panel, NodeItemComponent& owner, NodePin* pin)
    : NGEComponent(panel),
      kind(pin != nullptr && pin->node().isInputLinker() ? INPUT_LINKER : INPUT_PIN),
      owner(owner),
      pin(pin) {
    setTooltip(getName());
    observeInput();
}

// asNode is reached only after isNode has confirmed the type. This form registers no observation,
// so the destructor has nothing to withdraw for it.
PinComponent::PinComponent(NodeGraphEditorPanel& panel, NodeItemComponent& owner, NodeItem* item)
    : NGEComponent(panel),
      kind(item != nullptr && item->isNode() && item->asNode().isOutputLinker() ? OUTPUT_LINKER : OUTPUT_PIN),
      owner(owner),
      item(item) {
    setTooltip(getName());
}

PinComponent::~PinComponent() {
    if (pin != nullptr)
        if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

// A filled pin with a source waits for its item's deletion; otherwise the pin's node is watched
// for an item being added.
void PinComponent::observeInput() {
    ChangeManager* changes = AppServices::changeManager();
    if (pin == nullptr || changes == nullptr) return;
    if (pin->ownedItem() != nullptr && pin->source() != nullptr)
        changes->observeItem(pin->ownedItem(), this, ITEM_DELETE, nullptr);
    else
        changes->observeItem(&pin->node(), this, ITEM_ADDED, nullptr);
}

void PinComponent::onNodeItemChange(const ChangeEvent& event, void*) {
    ChangeManager* changes = AppServices::changeManager();
    if (pin == nullptr || changes == nullptr) return;
    if (event.type == ITEM_ADDED) {
        // The node also reports additions that concern its other pins; those are dropped and the
        // observation stays in place.
        const bool ours = event.pin == pin || (event.owner != nullptr && event.owner->asPin() == pin);
        if (!ours) return;
        changes->stopObserving(this);
        if (pin->ownedItem() != nullptr) changes->observeItem(pin->ownedItem(), this, ITEM_DELETE, nullptr);
        if (kind == INPUT_LINKER) panel.removeConnectionsOfPin(*this);
    } else {
        // The watched item is going, so the observation returns to the node, ready for the next
        // addition.
        changes->stopObserving(this);
        changes->observeItem(&pin->node(), this, ITEM_ADDED, nullptr);
    }
    repaint();
}

juce::Colour PinComponent::getColour() const {
    if (pin != nullptr) return juce::Colour(pin->info().colour);
    if (item != nullptr) {
        if (item->isNode()) return juce::Colour(item->asNode().info().colour);
        return juce::Colour(item->colour());
    }
    return juce::Colour(pinTypeColour(PT_UNKNOWN));
}

juce::String PinComponent::getName() const {
    if (pin != nullptr) return juce::String::fromUTF8(pin->name());
    if (item != nullptr) return juce::String::fromUTF8(item->name().c_str());
    return {};
}

// True when at least two inputs of another box accept this output's item. An input component has
// no item and gets false, as does the component's own box.
bool PinComponent::offersMultiConnect(const NodeItemComponent& target) const {
    if (&target == &owner || item == nullptr) return false;
    const auto& inputs = target.getInputPins();
    if (inputs.size() < 2) return false;
    int accepting = 0;
    // The count rises only after both tests pass, and the search stops at the second match.
    for (const auto& input : inputs)
        if (input->getPin() != nullptr && input->getPin()->canConnectTo(item, true) && ++accepting >= 2) return true;
    return false;
}

void PinComponent::paint(juce::Graphics& g) {
    const float z = panel.getZoom();
    const juce::Point<float> v = position.transformedBy(panel.getViewTransform());
    const juce::Colour colour = getColour();
    if (pin != nullptr && pin->ownedItem() != nullptr) {
        const float r = 4.5f * z;
        g.setColour(colour);
        g.fillEllipse(v.x - r, v.y - r, 2 * r, 2 * r);
    } else {
        // The stroke is centred on the radius, so the ring reaches 3.75 + 0.75 = 4.5, the same
        // outer size as the filled dot.
        const float r = 3.75f * z;
        g.setColour(juce::Colour(0x40000000));
        g.fillEllipse(v.x - r, v.y - r, 2 * r, 2 * r);
        g.setColour(colour);
        g.drawEllipse(v.x - r, v.y - r, 2 * r, 2 * r, 1.5f * z);
    }
    if (highlighted) {
        g.setColour(colour);
        g.drawRect(juce::Rectangle<float>(v.x - 8 * z, v.y - 8 * z, 16 * z, 16 * z), 3 * z);
    }
}

// Accepts the same square that the highlight draws, edges excluded: an offset of 7.9 hits, 8 does
// not.
bool PinComponent::hitTest(float x, float y) {
    return std::abs(x - position.x) < 8.0f && std::abs(y - position.y) < 8.0f;
}

juce::Rectangle<int> PinComponent::getViewBounds() {
    const juce::Point<float> v = position.transformedBy(panel.getViewTransform());
    // With v.x at 100.3 the edges 84.3 and 116.3 become 84 and 117, a width of 33.
    const int x = static_cast<int>(std::floor(v.x - 16)), y = static_cast<int>(std::floor(v.y - 16));
    return {x, y, static_cast<int>(std::ceil(v.x + 16)) - x, static_cast<int>(std::ceil(v.y + 16)) - y};
}

}  // namespace Veltra
