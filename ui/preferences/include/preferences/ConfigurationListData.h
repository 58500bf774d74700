// The model of the export configurations list: one row per configuration, each row a label showing the name
// that a double click opens for renaming, and the selection forwarded to the configurator. Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "imaging/RenderPassesExportConfiguration.h"

namespace Veltra {

class RenderPassesExportConfigurator;

class ConfigurationListData : public juce::ListBoxModel {
public:
    // The row of the list: the configuration's name, edited by a double click; a press selects the row.
    class EditableTextCustomComponent : public juce::Label {
    public:
        EditableTextCustomComponent(ConfigurationListData& owner, int row);
        int row() const { return row_; }
        // Reuses the label for another row: shows that row's name.
        void setRow(int row);

        void mouseDown(const juce::MouseEvent& event) override;
        void textWasEdited() override;

    private:
        ConfigurationListData& owner_;
        int row_;
    };

    ConfigurationListData(juce::ListBox& list, RenderPassesExportConfigurator& configurator,
                          std::vector<RenderPassesExportConfigurationRef>& configurations);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // Renames the configuration of the row; a row outside the list is ignored.
    void renameConfiguration(int row, const juce::String& name);
    juce::String nameAt(int row) const;
    void selectOnly(int row) { list_.selectRow(row); }

private:
    juce::ListBox& list_;
    RenderPassesExportConfigurator& configurator_;
    std::vector<RenderPassesExportConfigurationRef>& configurations_;
};

}  // namespace Veltra
