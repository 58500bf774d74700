// The full editor of a note node: its colour in a swatch and its text in a three-line editor. The text is
// written when the editor loses the focus (or the editor goes) and only when it differs from the stored one.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "widgets/ColorSwatch.h"

namespace Veltra {

class AnnotationComponent : public ItemSubComponent, public juce::TextEditor::Listener, public ColorSwatch::Listener {
public:
    explicit AnnotationComponent(NodeItem* node);
    ~AnnotationComponent() override;

    int getPreferredHeight() const override { return 80; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void colorChanged(ColorSwatch& swatch) override;

    juce::TextEditor& textEditor() { return *text_; }
    ColorSwatch& swatch() { return *swatch_; }

private:
    void commitText();

    std::unique_ptr<juce::TextEditor> text_;
    std::unique_ptr<ColorSwatch> swatch_;
};

}  // namespace Veltra
