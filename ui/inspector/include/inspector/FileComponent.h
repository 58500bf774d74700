// The full editor of a file or directory node: a browse button that opens the file chooser (open or save, with
// the pin's filters) or the directory chooser, and the chosen path ("-" while empty).
#pragma once

#include <memory>
#include <string>

#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class NodePin;
struct StringPinInfo;

class FileComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    // A file or directory node shown as a node of its own, with the entry's string description.
    FileComponent(const StringPinInfo* info, NodeItem* node);
    // The value node of a file pin, with the pin's string description.
    FileComponent(NodePin* pin, NodeItem* node);
    ~FileComponent() override;

    int getPreferredHeight() const override { return 16; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& browseButton() { return *browseButton_; }
    juce::Label& pathLabel() { return *pathLabel_; }
    const std::string& wildcard() const { return wildcard_; }
    bool savesFile() const { return saveFlag_; }

private:
    std::unique_ptr<MiniIconButton> browseButton_;
    std::unique_ptr<juce::Label> pathLabel_;
    std::string wildcard_;
    bool saveFlag_ = false;
};

}  // namespace Veltra
