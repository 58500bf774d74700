// The inspector entry of a pin that nothing feeds.
#include "inspector/NsPinData.h"

#include "TypeChoice.h"
#include "inspector/TypeChooser.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Shows a pin without an input, offering the node and graph types that could fill it. It observes
// the pin's node and replaces the row once an item is made in the pin or its connection changes.
// The pin must not be null, since the constructor reads it directly.
NsPinData::NsPinData(NodeStackItemComponent* row, NodePin* pin, int depth) : NodeStackData(row, depth), pin_(pin) {
    colour_ = juce::Colour(pinTypeColour(pin->type()));
    Node& node = pin->node();
    // The selected pin and the pins of linkers hear of items made inside them; the others rely on their parent.
    observe(&node, depth == 0 || node.isLinker() ? ITEM_ADDED | CONNECTION_CHANGED : CONNECTION_CHANGED);
    updateTexts();
}

void NsPinData::onItemEvent(const ChangeEvent& event) {
    // Events come from the whole node, so an item made in a sibling pin, or a sibling's new
    // connection, is ignored.
    if (event.type == ITEM_ADDED && event.owner == pin_)
        rebuildRow();
    else if (event.type == CONNECTION_CHANGED && event.pin == pin_)
        rebuildRowForConnection();
}

juce::String NsPinData::tooltip() const { return juce::String::fromUTF8(pin_->info().description); }

std::unique_ptr<juce::ComboBox> NsPinData::createTypeComboBox() const {
    auto box = std::make_unique<juce::ComboBox>(juce::String());
    fillTypeComboBox(pin_->type(), NT_UNKNOWN, GT_UNKNOWN, *box);
    // The default entry appears only when the pin names a default node type.
    if (pin_->info().defaultNodeType != NT_UNKNOWN) {
        box->addSeparator();
        box->addItem("Default setting", kDefaultSettingId);
    }
    return box;
}

juce::PopupMenu NsPinData::createTypeMenu() const {
    juce::PopupMenu menu;
    fillTypeMenu(pin_->type(), NT_UNKNOWN, GT_UNKNOWN, menu);
    return menu;
}

bool NsPinData::applyTypeChoice(int id) { return applyPinTypeChoice(id, pin_); }

void NsPinData::updateTexts() {
    label_ = juce::String::fromUTF8(pin_->label());
    // There is no item here to take a name from, so the label and group name carry the row.
    name_ = {};
    groupName_ = juce::String::fromUTF8(pin_->info().groupName);
}

}  // namespace Veltra
