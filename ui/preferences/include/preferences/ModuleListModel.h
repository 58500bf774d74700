// The model of the installed modules list: the plug-in modules of the registry (built-in ones are left out) in
// ascending id order, each row painted with the module's name, and the selection shown in the details.
// Message thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ModuleInfoComponent;

class ModuleListModel : public juce::ListBoxModel {
public:
    // Reads the registry once.
    ModuleListModel();

    int getNumRows() override { return static_cast<int>(rows_.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // The module id of the row; 0 outside the list.
    int32_t moduleIdAt(int row) const;
    void setInfoComponent(ModuleInfoComponent* info) { info_ = info; }

private:
    std::vector<std::pair<int32_t, std::string>> rows_;
    ModuleInfoComponent* info_ = nullptr;
};

}  // namespace Veltra
