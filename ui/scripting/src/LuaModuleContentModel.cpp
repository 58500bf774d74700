// The member list of the Lua API browser: the rows of one module, built from the registry each time the
// module is shown.
#include "scripting/LuaModuleContentModel.h"

#include "BrowserListRow.h"
#include "LuaApiTexts.h"
#include "lua/host/LuaApiRegistry.h"
#include "scripting/LuaApiBrowserComponent.h"
#include "scripting/LuaSignature.h"

namespace Veltra {

// Turns one module of the registry into a flat list of rows and answers the list box from it. The
// constructor fills rows_ and, for members only, rowByName_; painting, tooltips and selection then
// only read by row number. A selection goes to the owner as name and kind. An unknown module
// leaves the list with no rows.
LuaModuleContentModel::LuaModuleContentModel(LuaApiBrowserComponent& owner, const std::string& moduleName)
    : owner_(owner), moduleName_(moduleName) {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    if (!registry.hasModule(moduleName)) return;
    const LuaApiModule& module = registry.findModule(moduleName);
    // The index is taken before the row is appended, so it is the new row's own. With one function
    // f and one property p the rows are Description 0, Functions 1, f 2, Properties 3, p 4, and
    // rowOfMember("p") gives 4.
    const auto addMember = [this](const std::string& name, std::string tooltip, int kind) {
        rowByName_.emplace(name, static_cast<int>(rows_.size()));
        rows_.push_back({name, std::move(tooltip), kind});
    };

    // Description and the headings bypass addMember, so rowOfMember does not find them by their
    // titles.
    rows_.push_back({"Description", "", kindDescription});
    if (!module.functions.empty()) {
        rows_.push_back({"Functions", "", kindHeading});
        for (const auto& [name, function] : module.functions)
            if (name.compare(0, 2, "__") != 0)
                addMember(name, formatLuaSignature(function) + "\n\n" + firstParagraph(function.description),
                          kindFunction);
    }
    if (!module.properties.empty()) {
        rows_.push_back({"Properties", "", kindHeading});
        for (const auto& [name, properties] : module.properties)
            addMember(name, firstParagraph(properties.description), kindProperties);
    }
    if (!module.variables.empty()) {
        rows_.push_back({"Variables", "", kindHeading});
        for (const auto& [name, variable] : module.variables)
            addMember(name, firstParagraph(variable.description), kindVariable);
    }
    if (!module.enums.empty()) {
        rows_.push_back({"Constants", "", kindHeading});
        for (const auto& [name, values] : module.enums) addMember(name, firstParagraph(values.description), kindEnum);
    }
}

int LuaModuleContentModel::rowOfMember(const std::string& name) const {
    const auto it = rowByName_.find(name);
    return it == rowByName_.end() ? -1 : it->second;
}

int LuaModuleContentModel::getNumRows() { return static_cast<int>(rows_.size()); }

void LuaModuleContentModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= getNumRows()) return;
    const Row& entry = rows_[static_cast<size_t>(row)];
    paintBrowserListRow(g, entry.name, entry.kind == kindHeading, width, height, selected);
}

// The list box passes -1 when nothing is selected, which the range check drops. Headings are
// passed on as well, so the owner has to handle kindHeading.
void LuaModuleContentModel::selectedRowsChanged(int lastRowSelected) {
    if (lastRowSelected < 0 || lastRowSelected >= getNumRows()) return;
    const Row& entry = rows_[static_cast<size_t>(lastRowSelected)];
    owner_.showMemberHelp(entry.name, entry.kind);
}

juce::String LuaModuleContentModel::getTooltipForRow(int row) {
    if (row < 0 || row >= getNumRows()) return {};
    return juce::String::fromUTF8(rows_[static_cast<size_t>(row)].tooltip.c_str());
}

}  // namespace Veltra
