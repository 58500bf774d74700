// The modules preferences panel: the folder plug-in modules are loaded from, chosen with a folder chooser and
// stored in the local preferences by applySettings, and the installed plug-in modules with the details of the
// selected one. A host shows it and calls applySettings when its settings are accepted. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class GridLayout;
class ModuleInfoComponent;
class ModuleListModel;
class TitleComponent;

class ModuleComponent : public juce::Component, private juce::Button::Listener {
public:
    ModuleComponent();
    ~ModuleComponent() override;

    void applySettings();

    const juce::File& moduleFolder() const { return moduleFolder_; }
    juce::TextEditor& folderField() { return *folderField_; }
    juce::Button& folderButton() { return *folderButton_; }
    juce::ListBox& list() { return *list_; }
    ModuleListModel& listModel() { return *model_; }
    // Null while no plug-in module is listed.
    ModuleInfoComponent* details() { return details_.get(); }

    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;

    juce::File moduleFolder_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<juce::Label> folderLabel_;
    std::unique_ptr<juce::TextEditor> folderField_;
    std::unique_ptr<juce::TextButton> folderButton_;
    std::unique_ptr<TitleComponent> title_;
    std::unique_ptr<ModuleListModel> model_;
    std::unique_ptr<juce::ListBox> list_;
    std::unique_ptr<ModuleInfoComponent> details_;
};

}  // namespace Veltra
