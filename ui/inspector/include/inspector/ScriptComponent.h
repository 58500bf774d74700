// The full editor of a graph driven by a Lua script (scripted and render-job graphs): load and reload buttons, a
// third button that follows the developer-mode preference ("Edit script…" in developer mode, "Run" otherwise)
// and the script's file name.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class ScriptComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit ScriptComponent(NodeItem* graph);
    ~ScriptComponent() override;

    int getPreferredHeight() const override { return 18; }
    // An event of the local preferences node rebuilds the mode button; any other shows the file.
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& loadButton() { return *loadButton_; }
    MiniIconButton& reloadButton() { return *reloadButton_; }
    // Exactly one of the two exists.
    MiniIconButton* editScriptButton() { return editScriptButton_.get(); }
    MiniIconButton* runButton() { return runButton_.get(); }
    juce::Label& fileLabel() { return *fileLabel_; }

private:
    // Makes the button of the current developer mode, deleting the other one.
    void updateModeButton();
    void loadScript();

    std::unique_ptr<MiniIconButton> loadButton_, reloadButton_, editScriptButton_, runButton_;
    std::unique_ptr<juce::Label> fileLabel_;
};

}  // namespace Veltra
