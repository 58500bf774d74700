// Enum ids, snapping and the pop-up menu tree of the enum editors.
#include "inspector/EnumChoices.h"

#include "nodes/NodePinInfo.h"

namespace Veltra {

// Maps a number onto an enum's choices and turns the enum's menu description into a pop-up tree.
// The smallest choice not below the number wins, and a number above all of them gets the largest:
// with choices 1, 4 and 9, 3.2 gives 4 and 12 gives 9.
int32_t snapEnumValue(const EnumPinInfo& info, double v) {
    if (info.count == 0) return info.defaultValue;
    int32_t largest = info.values[0].value;
    bool found = false;
    int32_t best = 0;
    for (uint32_t i = 0; i < info.count; ++i) {
        const int32_t value = info.values[i].value;
        largest = std::max(largest, value);
        if (static_cast<double>(value) >= v && (!found || value < best)) {
            best = value;
            found = true;
        }
    }
    return found ? best : largest;
}

namespace {

juce::PopupMenu toPopupMenu(const EnumMenu& menu) {
    juce::PopupMenu popup;
    // Recursion builds each submenu completely before it is added; submenus come ahead of plain
    // items.
    for (const EnumMenu::SubMenu& sub : menu.subMenus) popup.addSubMenu(sub.name, toPopupMenu(sub.menu));
    for (const EnumMenu::Item& item : menu.items) popup.addItem(item.itemId, item.text);
    return popup;
}

}  // namespace

juce::PopupMenu buildEnumPopupMenu(const EnumPinInfo& info) { return toPopupMenu(info.createMenu()); }

}  // namespace Veltra
