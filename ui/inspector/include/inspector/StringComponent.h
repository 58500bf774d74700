// The full editor of a string value node: a multi-line text editor, written on focus loss (or when the editor
// goes) and only when its text differs from the stored one.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"

namespace Veltra {

class NodePin;
struct StringPinInfo;

class StringComponent : public ItemSubComponent, public juce::TextEditor::Listener {
public:
    StringComponent(const StringPinInfo* info, NodeItem* node);
    StringComponent(NodePin* pin, NodeItem* node);
    ~StringComponent() override;

    int getPreferredHeight() const override { return text_->isMultiLine() ? 80 : 16; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    juce::TextEditor& textEditor() { return *text_; }

private:
    explicit StringComponent(NodeItem* node);

    std::unique_ptr<juce::TextEditor> text_;
};

}  // namespace Veltra
