// The render-pass export configurator: the working copy of the named export configurations with the list that
// adds, deletes, copies, renames, loads and saves them, the editor of the selected one, and the two switches
// of the metadata written into exported images. The copy and the switches are read from the local preferences
// when it is built and written back only by applySettings. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "imaging/RenderPassesExportConfiguration.h"

namespace Veltra {

class ConfigurationListData;
class Configurator;
class GridLayout;
class TitleComponent;

class RenderPassesExportConfigurator : public juce::Component, private juce::Button::Listener {
public:
    RenderPassesExportConfigurator();
    ~RenderPassesExportConfigurator() override;

    void applySettings();
    // Replaces the viewport's editor by one for the row's configuration; -1 shows none.
    void showSelectedConfiguration(int row);

    const std::vector<RenderPassesExportConfigurationRef>& configurations() const { return configurations_; }
    bool embedMetadata() const { return embedMetadata_; }
    bool includeSceneData() const { return includeSceneData_; }
    juce::ListBox& list() { return *list_; }
    juce::Button& addButton() { return *addButton_; }
    juce::Button& deleteButton() { return *deleteButton_; }
    juce::Button& copyButton() { return *copyButton_; }
    juce::Button& loadButton() { return *loadButton_; }
    juce::Button& saveButton() { return *saveButton_; }
    juce::ToggleButton& embedSwitch() { return *embedSwitch_; }
    juce::ToggleButton& includeSwitch() { return *includeSwitch_; }
    // The editor in the viewport, or null.
    Configurator* shownConfigurator() const;

    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    // The row to select after the action, -1 for none.
    int loadConfiguration();
    void saveConfiguration(int row);
    int selectedRow() const;

    std::vector<RenderPassesExportConfigurationRef> configurations_;
    bool embedMetadata_ = false;
    bool includeSceneData_ = false;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> configurationsTitle_;
    std::unique_ptr<juce::ListBox> list_;
    std::unique_ptr<ConfigurationListData> listData_;
    std::unique_ptr<juce::TextButton> addButton_;
    std::unique_ptr<juce::TextButton> deleteButton_;
    std::unique_ptr<juce::TextButton> copyButton_;
    std::unique_ptr<juce::TextButton> loadButton_;
    std::unique_ptr<juce::TextButton> saveButton_;
    std::unique_ptr<TitleComponent> metadataTitle_;
    std::unique_ptr<juce::ToggleButton> embedSwitch_;
    std::unique_ptr<juce::ToggleButton> includeSwitch_;
    std::unique_ptr<juce::Viewport> viewport_;
};

}  // namespace Veltra
