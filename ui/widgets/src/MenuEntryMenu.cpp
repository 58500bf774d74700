// Menu entries to toolkit popup menu items.
#include "widgets/MenuEntryMenu.h"

namespace Veltra {

void addMenuEntries(juce::PopupMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (entry.isSeparator())
            menu.addSeparator();
        else
            menu.addItem(entry.id, juce::String::fromUTF8(entry.label.c_str()), entry.enabled);
    }
}

juce::PopupMenu popupMenuOf(const std::vector<MenuEntry>& entries) {
    juce::PopupMenu menu;
    addMenuEntries(menu, entries);
    return menu;
}

}  // namespace Veltra
