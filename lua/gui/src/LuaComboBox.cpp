// The scriptable combo box: its record, the items rebuilt at every update with the selection's asynchronous
// notification, and the selection coming back into the record, the binding and the script.
#include "lua/gui/LuaComboBox.h"

#include <string>
#include <vector>

#include "LuaWidgetText.h"
#include "foundation/Log.h"

namespace Veltra {

LuaComboBoxProperties::LuaComboBoxProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::COMBO_BOX)) {
    addProperty("selectedIx",
                Property(true,
                         "The index of the currently selected item in the combo-box. The index is valid in [1,n]. If "
                         "the index is out-of range, no item in the combo-box is selected.",
                         LuaValue(-1), true));
    addProperty("items", Property(true, "Array with strings to show in the combo-box",
                                  LuaValueArray(std::vector<std::string>{"item1 (index 1)", "item2 (index 2)",
                                                                         "item3 (index 3)"})));
}

LuaComboBox::LuaComboBox(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaComboBoxProperties()), juce::ComboBox(juce::String()) {
    addListener(this);
}

LuaComboBox::~LuaComboBox() { removeListener(this); }

bool LuaComboBox::update() {
    clear(juce::dontSendNotification);
    const LuaValueArray& items = properties().property("items").arrayValue();
    if (items.type() != LuaValue::STRING) {
        logError("Expected LuaValue::STRING array.");
    } else {
        // The toolkit lists no empty text; the ids of the other entries stay as counted.
        for (size_t i = 0; i < items.size(); ++i) {
            const juce::String text = toolkitText(items.at(i));
            if (text.isNotEmpty()) addItem(text, static_cast<int>(i) + 1);
        }
    }
    setSelectedId(properties().property("selectedIx").value().toInt(), juce::sendNotificationAsync);
    propertyChanged("selectedIx");
    return true;
}

void LuaComboBox::comboBoxChanged(juce::ComboBox* comboBox) {
    if (comboBox != this) logError("Invalid comboBox ptr.");
    juce::ComboBox* changed = comboBox != nullptr ? comboBox : this;
    properties().property("selectedIx").setValue(LuaValue(static_cast<int32_t>(changed->getSelectedId())));
    propertyChanged("selectedIx");
    fireEvent(LuaEventType::VALUE_CHANGE);
}

}  // namespace Veltra
