// The full editor of a scatter node: the scatter file with load, reload and animation buttons, and the transform
// list as text, closed behind "Edit" or open for typing with "Update" (Escape applies too). A typed list replaces
// the file as the source of the transforms in one undo step.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "inspector/TransformListText.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class GeometryScatterComponent : public ItemSubComponent,
                                 public juce::TextEditor::Listener,
                                 public juce::Button::Listener {
public:
    // Without a file the list opens by itself up to this many transforms.
    static constexpr uint64_t kMaxTransformsShownOpen = 100;

    explicit GeometryScatterComponent(NodeItem* node);
    ~GeometryScatterComponent() override;

    int getPreferredHeight() const override { return transformEditor_->isVisible() ? 152 : 37; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    MiniIconButton& loadButton() { return *loadButton_; }
    MiniIconButton& reloadButton() { return *reloadButton_; }
    MiniIconButton& animationButton() { return *animationButton_; }
    juce::Label& fileLabel() { return *fileLabel_; }
    juce::TextEditor& transformEditor() { return *transformEditor_; }
    juce::TextButton& editButton() { return *editButton_; }
    juce::Label& countLabel() { return *countLabel_; }

private:
    uint64_t transformCount() const;
    void updateDisplay();
    void updateFileState(bool keepEditing);
    void writeTransformText();
    void applyTransformText();
    void showCount(uint64_t count);
    // Lays out the enclosing inspector rows again after a change of height.
    void relayoutRows();

    std::unique_ptr<MiniIconButton> loadButton_, reloadButton_, animationButton_;
    std::unique_ptr<juce::Label> fileLabel_;
    std::unique_ptr<juce::TextEditor> transformEditor_;
    std::unique_ptr<juce::TextButton> editButton_;
    std::unique_ptr<juce::Label> countLabel_;
    // The array this editor is writing while it applies its text; null otherwise.
    const TransformArray* pendingTransforms_ = nullptr;
};

}  // namespace Veltra
