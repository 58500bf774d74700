// The button dialog: a modal alert window made from the record, its result written back.
#include "lua/gui/LuaButtonDialogProperties.h"

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

namespace {

// "icon": 1 none, 2 question, 3 warning, 4 information; any other value the warning icon.
juce::MessageBoxIconType iconOf(int32_t icon) {
    switch (icon) {
        case 1: return juce::MessageBoxIconType::NoIcon;
        case 2: return juce::MessageBoxIconType::QuestionIcon;
        case 4: return juce::MessageBoxIconType::InfoIcon;
        default: return juce::MessageBoxIconType::WarningIcon;
    }
}

juce::String dialogText(const LuaValue& value) { return juce::String::fromUTF8(value.toString()); }

}  // namespace

LuaButtonDialogProperties::LuaButtonDialogProperties() {
    addProperty("icon", Property(true, "Icon to appear on the dialog", LuaValue(3)));
    addProperty("buttonTexts", Property(true, "Table with the text for each button.",
                                        LuaValueArray(std::vector<std::string>{"Ok"})));
    addProperty("text", Property(true, "Text to appear on the dialog.", LuaValue("Dialog Text")));
    addProperty("result", Property(true, "1, 2 or 3 indicating which button the user pressed.", LuaValue(-1)));
}

void LuaButtonDialogProperties::show() {
    auto window = std::make_unique<juce::AlertWindow>(dialogText(property("title").value()),
                                                      dialogText(property("text").value()),
                                                      iconOf(property("icon").value().toInt()), nullptr);
    const LuaValueArray& buttons = property("buttonTexts").arrayValue();
    for (size_t i = 0; i < buttons.size(); ++i) window->addButton(dialogText(buttons.at(i)), static_cast<int>(i) + 1);
    // Escape, the alert's own cancel, ends the loop with 0.
    const int result = window->runModalLoop();
    property("result").setValue(LuaValue(result));
}

}  // namespace Veltra
