// The rows of the Lua API browser's module list: the registry's browsable modules in name order, with each
// module's short description as its tooltip, read once and cached.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Veltra {

class LuaApiBrowserComponent;

class LuaModuleListModel : public juce::ListBoxModel {
public:
    explicit LuaModuleListModel(LuaApiBrowserComponent& owner);

    const std::vector<std::string>& moduleNames() const { return names_; }

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    // Selecting a module shows its members; a selection of no row does nothing.
    void selectedRowsChanged(int lastRowSelected) override;
    // The module name, "\n" and its description up to the first blank line; empty beyond the last row.
    juce::String getTooltipForRow(int row) override;

private:
    LuaApiBrowserComponent& owner_;
    std::vector<std::string> names_;
    std::vector<std::string> tooltips_;
};

}  // namespace Veltra
