// The script editor's toolbar items and their factory.
#include "scripting/LuaScriptingToolbarItemFactory.h"

#include "nodes/IconSet.h"
#include "scripting/LuaScriptingComponent.h"
#include "widgets/MyToolbarButton.h"

namespace Veltra {

// Keeps the toolbar's ten commands in one table of id, label, tooltip and icon id, and builds
// buttons from it on demand. The full id list and createItem read the same rows, so a command
// added there can be offered and built, while the default set names its ids by hand. Each button
// reports its clicks to the editor.
const std::array<LuaScriptingItemRow, 10>& luaScriptingItemRows() {
    static const std::array<LuaScriptingItemRow, 10> rows{{
        {kLuaItemNew, "New", "New script [ctrl + n]", 2},
        {kLuaItemOpen, "Open", "Open Script [ctrl + o]", 3},
        {kLuaItemSave, "Save", "Save [ctrl + s]", 4},
        {kLuaItemSaveAs, "Save As...", "Save As...", 5},
        {kLuaItemReload, "Reload", "Reload [ctrl + r]", 110},
        {kLuaItemRun, "Run", "Execute Script [ctrl + e]", 112},
        {kLuaItemStop, "Stop", "Stop Running Script", 109},
        {kLuaItemCopy, "Copy", "Copy Script Output to Clipboard", 8},
        {kLuaItemBrowse, "Browse", "Browse the Veltra Lua API", 151},
        {kLuaItemInspect, "Inspect", "Inspect Veltra Scripts", 12},
    }};
    return rows;
}

void LuaScriptingToolbarItemFactory::getAllToolbarItemIds(juce::Array<int>& ids) {
    for (const LuaScriptingItemRow& row : luaScriptingItemRows()) ids.add(row.id);
    ids.add(separatorBarId);
    ids.add(spacerId);
    ids.add(flexibleSpacerId);
}

// The order here is the order on a toolbar filled with the defaults; separators set the run group,
// Browse and Inspect apart from the file commands.
void LuaScriptingToolbarItemFactory::getDefaultItemSet(juce::Array<int>& ids) {
    const int separator = separatorBarId;
    const int defaultSet[] = {kLuaItemNew,  kLuaItemOpen, kLuaItemSave, kLuaItemSaveAs, kLuaItemReload,
                              separator,    kLuaItemRun,  kLuaItemStop, kLuaItemCopy,   separator,
                              kLuaItemBrowse, separator,  kLuaItemInspect};
    for (int id : defaultSet) ids.add(id);
}

juce::ToolbarItemComponent* LuaScriptingToolbarItemFactory::createItem(int itemId) {
    for (const LuaScriptingItemRow& row : luaScriptingItemRows()) {
        if (row.id != itemId) continue;
        const juce::Image* icon = iconImage(row.iconId);
        // An icon id without an image gives an empty image, so the button is still built.
        const juce::Image image = icon != nullptr ? *icon : juce::Image();
        // Ownership passes to the caller; a juce::Toolbar deletes the items its factory made.
        auto* button = new MyToolbarButton(row.id, row.label, image, image);
        button->setTooltip(row.tooltip);
        button->setClickingTogglesState(false);
        button->addListener(&editor_);
        return button;
    }
    // Separator and spacer ids end here too; juce::Toolbar builds those itself.
    return nullptr;
}

}  // namespace Veltra
