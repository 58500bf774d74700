// The content of the dialog that shows a command line's parse error or the usage text: a read-only,
// scrollable, multi-line text field and an "OK" button that ends the dialog's modal state with 0.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce {

class ArgumentErrorDialogComponent : public Component, public Button::Listener {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    ArgumentErrorDialogComponent();
    ~ArgumentErrorDialogComponent() override;

    // The text reaches the editor when the component becomes visible.
    void setText(const std::string& text) { text_ = text; }

    TextEditor& editor() { return *textEditor_; }
    TextButton& okButton() { return *okButton_; }

    void visibilityChanged() override;
    void paint(Graphics& g) override;
    void resized() override;
    void buttonClicked(Button* button) override;

private:
    std::string text_;
    std::unique_ptr<TextEditor> textEditor_;
    std::unique_ptr<TextButton> okButton_;
};

}  // namespace juce

namespace Veltra {

// Shows the text in a modal dialog window over the desktop ("Usage" or "Argument Error"), closed by the
// escape key or OK, resizable with a corner resizer, on the look-and-feel's dialog background.
void runArgumentErrorDialog(const std::string& text, bool usageRequested);

}  // namespace Veltra
