// The module list of the Lua API browser: the browsable module names read from the registry once, with the
// tooltips cached on first use.
#include "scripting/LuaModuleListModel.h"

#include "BrowserListRow.h"
#include "LuaApiTexts.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaEnvironment.h"
#include "scripting/LuaApiBrowserComponent.h"

namespace Veltra {

// Lists the browsable modules by row number and tells the owner to show the module that is
// selected. The names are read once in the constructor, and tooltips_ gets one empty slot per
// name, so both vectors share the row index and must stay equally long. The tooltip slots are
// filled later by getTooltipForRow.
LuaModuleListModel::LuaModuleListModel(LuaApiBrowserComponent& owner) : owner_(owner) {
    for (std::string& name : LuaApiRegistry::instance().moduleNames())
        if (isBrowsableModule(name)) names_.push_back(std::move(name));
    tooltips_.resize(names_.size());
}

int LuaModuleListModel::getNumRows() { return static_cast<int>(names_.size()); }

void LuaModuleListModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= getNumRows()) return;
    paintBrowserListRow(g, names_[static_cast<size_t>(row)], false, width, height, selected);
}

void LuaModuleListModel::selectedRowsChanged(int lastRowSelected) {
    if (lastRowSelected < 0 || lastRowSelected >= getNumRows()) return;
    owner_.showModule(names_[static_cast<size_t>(lastRowSelected)]);
}

juce::String LuaModuleListModel::getTooltipForRow(int row) {
    if (row < 0 || row >= getNumRows()) return {};
    const std::string& name = names_[static_cast<size_t>(row)];
    std::string& cached = tooltips_[static_cast<size_t>(row)];
    // An empty slot means not looked up yet, so a module whose first paragraph is empty is looked
    // up again on the next call. Only the paragraph is cached; the name is put before it each
    // time.
    if (cached.empty()) {
        const LuaApiRegistry& registry = LuaApiRegistry::instance();
        if (registry.hasModule(name)) cached = firstParagraph(registry.findModule(name).description);
    }
    return juce::String::fromUTF8((name + "\n" + cached).c_str());
}

}  // namespace Veltra
