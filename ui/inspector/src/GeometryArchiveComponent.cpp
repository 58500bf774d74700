// The geometry archive graph's editor.
#include "inspector/GeometryArchiveComponent.h"

#include "EditorIconButtons.h"
#include "inspector/FileItemEdits.h"
#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"

namespace Veltra {

// Shows the file behind a geometry archive graph, with one button to load another file and one to
// open its import settings. Clicks are handed to the shared file edits, and refreshFromItem
// derives the label and the state of the settings button from the graph.
GeometryArchiveComponent::GeometryArchiveComponent(NodeItem* graph) : ItemSubComponent(graph) {
    setOpaque(false);
    loadButton_ = makeIconButton(kLoadButtonImage, "Load new mesh", this);
    settingsButton_ = makeIconButton(kSettingsButtonImage, "Edit settings for this geometry file", this);
    fileLabel_ = makeInfoLabel();
    addAndMakeVisible(*loadButton_);
    addAndMakeVisible(*settingsButton_);
    addAndMakeVisible(*fileLabel_);
    // Has to come last: the refresh uses both the label and the settings button.
    refreshNow();
}

GeometryArchiveComponent::~GeometryArchiveComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void GeometryArchiveComponent::refreshFromItem(const ChangeEvent&, void*) {
    // Falls back to the graph's file name and package attributes when no file data is loaded, so a
    // name can appear even then.
    const std::string file = graphFileText(target());
    const bool hasFile = !file.empty();
    fileLabel_->setText(hasFile ? juce::String::fromUTF8(file.c_str()) : juce::String("-"), juce::dontSendNotification);
    settingsButton_->setEnabled(hasFile);
    repaint();
}

void GeometryArchiveComponent::resized() {
    loadButton_->setBounds(5, 0, 18, 18);
    settingsButton_->setBounds(26, 0, 18, 18);
    // Each button is 18 wide with a gap of 3, so the label starts at 26 + 18 + 3 = 47.
    fileLabel_->setBounds(47, 0, getWidth() - 47, 18);
}

void GeometryArchiveComponent::buttonClicked(juce::Button* button) {
    if (button == loadButton_.get())
        loadFileIntoItem(item());
    else if (button == settingsButton_.get())
        // The dialog applies a confirmed change and evaluates the graph itself.
        showImportSettingsDialog(item());
}

}  // namespace Veltra
