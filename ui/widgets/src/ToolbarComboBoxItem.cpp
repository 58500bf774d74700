// Toolbar combo box choices made from registered commands.
#include "widgets/ToolbarComboBoxItem.h"

#include "app/ModuleRegistry.h"

namespace Veltra {

ToolbarComboBoxItem ToolbarComboBoxItem::fromCommand(int32_t commandId) {
    ToolbarComboBoxItem item;
    item.id = commandId;
    if (const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(commandId)) {
        item.text = juce::String::fromUTF8(info->menuLabel.c_str());
        item.iconId = info->normalIconId;
    }
    return item;
}

}  // namespace Veltra
