// The script editor's toolbar items: the ten buttons with their ids, labels, tooltips and icons, the full and
// the default item set, and the factory that makes each item as an icon button the editor listens to.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Veltra {

class LuaScriptingComponent;

// The item ids of the script editor's toolbar.
enum LuaScriptingItemId : int {
    kLuaItemNew = 1000,
    kLuaItemOpen = 1001,
    kLuaItemSave = 1002,
    kLuaItemSaveAs = 1003,
    kLuaItemReload = 1004,
    kLuaItemRun = 1005,
    kLuaItemStop = 1006,
    kLuaItemCopy = 1007,
    kLuaItemBrowse = 1008,
    kLuaItemInspect = 1009,
};

struct LuaScriptingItemRow {
    int id;
    const char* label;
    const char* tooltip;
    int iconId;  // in the application's icon set
};

// One row per button, in id order.
const std::array<LuaScriptingItemRow, 10>& luaScriptingItemRows();

class LuaScriptingToolbarItemFactory : public juce::ToolbarItemFactory {
public:
    explicit LuaScriptingToolbarItemFactory(LuaScriptingComponent& editor) : editor_(editor) {}

    // 1000 to 1009, then the separator, the spacer and the flexible spacer.
    void getAllToolbarItemIds(juce::Array<int>& ids) override;
    void getDefaultItemSet(juce::Array<int>& ids) override;
    // A button of the table; null for any other id.
    juce::ToolbarItemComponent* createItem(int itemId) override;

private:
    LuaScriptingComponent& editor_;
};

}  // namespace Veltra
