// The content of the toolbar customisation dialog: the palette of the module's items to drag onto the pane's
// toolbar, the box choosing the toolbar's side, the button restoring the default items, instructions and OK.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class WorkPaneComponent;

class ToolbarCustomisePanel : public juce::Component,
                              private juce::ComboBox::Listener,
                              private juce::Button::Listener {
public:
    static constexpr int kWidth = 600, kHeight = 250;

    ToolbarCustomisePanel(WorkPaneComponent& pane, juce::ToolbarItemFactory& factory, juce::Toolbar& toolbar);
    ~ToolbarCustomisePanel() override;

    void resized() override;

    juce::ComboBox& placementBox() { return placementBox_; }
    juce::TextButton& restoreButton() { return restoreButton_; }
    juce::TextButton& okButton() { return okButton_; }
    juce::ToolbarItemPalette& palette() { return palette_; }

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button* button) override;

    juce::ToolbarItemFactory& factory_;
    juce::Toolbar& toolbar_;
    WorkPaneComponent& pane_;
    juce::ToolbarItemPalette palette_;
    juce::TextButton restoreButton_{"Restore to default set of items"};
    juce::ComboBox placementBox_;
    juce::Label instructions_;
    juce::TextButton okButton_{"OK"};
};

}  // namespace Veltra
