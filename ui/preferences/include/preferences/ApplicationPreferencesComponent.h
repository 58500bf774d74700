// The "Application" page of the preferences dialog: default folders, path saving, user-interface choices,
// material preview settings, script development and the render cloud's parallel uploads, all stored on the
// local preferences node. The dialog calls loadSettings once after adding the page and applySettings on Ok;
// the page writes nothing before that, and its buttons only open choosers and fill in fields. A missing node
// is replaced by the null node at every access. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"

namespace Veltra {

class GridLayout;
class Node;
class NumericBox;
class TitleComponent;

class ApplicationPreferencesComponent : public juce::Component, public juce::Button::Listener {
public:
    // The node is not owned; the page reads nothing yet.
    explicit ApplicationPreferencesComponent(Node* settings);
    ~ApplicationPreferencesComponent() override;

    void loadSettings();
    void applySettings();

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    Node& settings() const;
    // Opens the folder chooser at the stored folder of the preference; an existing folder chosen goes into the
    // editor (with a change notification).
    void browseForFolder(const juce::String& title, AttributeId preference, juce::TextEditor& editor);
    void calculatePixelDensity();

    Node* settings_;
    std::unique_ptr<GridLayout> layout_;

    std::unique_ptr<TitleComponent> locationsTitle_;
    std::unique_ptr<juce::Label> scriptFolderLabel_;
    std::unique_ptr<juce::TextEditor> scriptFolderEditor_;
    std::unique_ptr<juce::TextButton> scriptFolderButton_;
    std::unique_ptr<juce::Label> localDbLabel_;
    std::unique_ptr<juce::TextEditor> localDbEditor_;
    std::unique_ptr<juce::TextButton> localDbButton_;
    std::unique_ptr<juce::Label> layoutsFolderLabel_;
    std::unique_ptr<juce::TextEditor> layoutsFolderEditor_;
    std::unique_ptr<juce::TextButton> layoutsFolderButton_;
    std::unique_ptr<TitleComponent> savingTitle_;
    std::unique_ptr<juce::ToggleButton> relativePathsToggle_;
    std::unique_ptr<TitleComponent> interfaceTitle_;
    std::unique_ptr<juce::Label> colourSpaceLabel_;
    std::unique_ptr<juce::ComboBox> colourSpaceBox_;
    std::unique_ptr<juce::Label> undoStepsLabel_;
    std::unique_ptr<NumericBox> undoStepsBox_;
    std::unique_ptr<juce::Label> gridSpacingLabel_;
    std::unique_ptr<juce::Label> gridXLabel_;
    std::unique_ptr<NumericBox> gridXBox_;
    std::unique_ptr<juce::Label> gridYLabel_;
    std::unique_ptr<NumericBox> gridYBox_;
    std::unique_ptr<juce::ToggleButton> nativeDialogsToggle_;
    std::unique_ptr<TitleComponent> previewsTitle_;
    std::unique_ptr<juce::Label> imageSizeLabel_;
    std::unique_ptr<NumericBox> imageSizeBox_;
    std::unique_ptr<juce::Label> materialModeLabel_;
    std::unique_ptr<juce::ComboBox> materialModeBox_;
    std::unique_ptr<juce::Label> textureModeLabel_;
    std::unique_ptr<juce::ComboBox> textureModeBox_;
    std::unique_ptr<juce::Label> pixelDensityLabel_;
    std::unique_ptr<NumericBox> pixelDensityBox_;
    std::unique_ptr<juce::TextButton> calculateButton_;
    std::unique_ptr<juce::Label> samplesLabel_;
    std::unique_ptr<NumericBox> samplesBox_;
    std::unique_ptr<TitleComponent> scriptsTitle_;
    std::unique_ptr<juce::ToggleButton> scriptDeveloperToggle_;
    std::unique_ptr<TitleComponent> statisticsTitle_;
    std::unique_ptr<juce::ToggleButton> statisticsToggle_;
    std::unique_ptr<TitleComponent> cloudTitle_;
    std::unique_ptr<juce::Label> uploadsLabel_;
    std::unique_ptr<NumericBox> uploadsBox_;
};

}  // namespace Veltra
