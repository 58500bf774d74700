// Moving attribute values into the import settings controls and back: reads that fill a control without
// change notification, and writes that mark the set dirty when the value changed. A combo box whose stored
// value has no item shows no selection; an offset combo box's item ids are the values plus 1.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/Attribute.h"
#include "widgets/NumericBox.h"

namespace Veltra::preferences {

// A click leaves the keyboard focus where it was: a focused toggle would take the dialog's Return for a click
// of its own, undoing the click before Ok applies.
inline void keepReturnForTheDialog(juce::Button& toggle) { toggle.setMouseClickGrabsKeyboardFocus(false); }

inline void showValue(juce::ToggleButton& toggle, const AttributeSet& set, AttributeId id) {
    toggle.setToggleState(set.attribute(id).getBool(), juce::dontSendNotification);
}

inline void showValue(NumericBox& box, const AttributeSet& set, AttributeId id) {
    box.setValue(set.attribute(id).getFloat(), false);
}

// Selects the item whose id is the stored value plus offset; none when no item has it.
inline void showValue(juce::ComboBox& box, const AttributeSet& set, AttributeId id, int offset = 0) {
    const int itemId = set.attribute(id).getInt() + offset;
    bool found = false;
    for (int i = 0; i < box.getNumItems() && !found; ++i) found = box.getItemId(i) == itemId;
    if (found)
        box.setSelectedId(itemId, juce::dontSendNotification);
    else
        box.setSelectedItemIndex(-1, juce::dontSendNotification);
}

inline void writeBool(AttributeSet& set, AttributeId id, bool value) {
    Attribute& attribute = set.attribute(id);
    attribute.setBool(value);
    set.markDirty(attribute.changed());
}

inline void writeInt(AttributeSet& set, AttributeId id, int value) {
    Attribute& attribute = set.attribute(id);
    attribute.setInt(value);
    set.markDirty(attribute.changed());
}

inline void writeFloat(AttributeSet& set, AttributeId id, float value) {
    Attribute& attribute = set.attribute(id);
    attribute.setFloat(value);
    set.markDirty(attribute.changed());
}

inline void writeString(AttributeSet& set, AttributeId id, const std::string& value) {
    Attribute& attribute = set.attribute(id);
    attribute.setString(value.c_str());
    set.markDirty(attribute.changed());
}

inline void write(AttributeSet& set, AttributeId id, const juce::ToggleButton& toggle) {
    writeBool(set, id, toggle.getToggleState());
}

inline void write(AttributeSet& set, AttributeId id, const NumericBox& box) {
    writeFloat(set, id, static_cast<float>(box.getValue()));
}

// The selected id less the offset: 0 (minus the offset) without a selection.
inline void write(AttributeSet& set, AttributeId id, const juce::ComboBox& box, int offset = 0) {
    writeInt(set, id, box.getSelectedId() - offset);
}

}  // namespace Veltra::preferences
