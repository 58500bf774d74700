// The argument error dialog: its layout, the text shown when visible, OK closing the dialog window.
#include "uiapp/ArgumentErrorDialogComponent.h"

#include "widgets/AppLookAndFeel.h"

namespace juce {

// The text set here is only a placeholder: visibilityChanged() replaces it with the stored text as
// soon as the component is shown.
ArgumentErrorDialogComponent::ArgumentErrorDialogComponent() {
    setName("ArgumentErrorDialogComponent");
    textEditor_ = std::make_unique<TextEditor>("textEditor");
    addAndMakeVisible(*textEditor_);
    textEditor_->setMultiLine(true, true);
    textEditor_->setReturnKeyStartsNewLine(true);
    textEditor_->setReadOnly(true);
    textEditor_->setScrollbarsShown(true);
    textEditor_->setCaretVisible(false);
    textEditor_->setPopupMenuEnabled(false);
    textEditor_->setText("Argument Syntax Error\n\nThere was an error in your command");

    okButton_ = std::make_unique<TextButton>("okButton");
    addAndMakeVisible(*okButton_);
    okButton_->setButtonText("OK");
    okButton_->addListener(this);

    // A text editor applies this font to text inserted afterwards, so it is the text from
    // visibilityChanged() that takes it.
    textEditor_->setFont(Veltra::getAppLookAndFeel().getFont());
    // Must stay last: the size change calls resized(), which dereferences both the editor and the
    // button.
    setSize(kWidth, kHeight);
}

ArgumentErrorDialogComponent::~ArgumentErrorDialogComponent() {
    textEditor_.reset();
    okButton_.reset();
}

void ArgumentErrorDialogComponent::visibilityChanged() {
    if (isVisible()) textEditor_->setText(String::fromUTF8(text_.c_str()), false);
}

void ArgumentErrorDialogComponent::paint(Graphics&) {}

// At 600 x 400 the editor covers y 16 to 352 and the button, centred at x 225, covers y 368 to
// 392, which leaves a gap of 16 between them and 8 below.
void ArgumentErrorDialogComponent::resized() {
    const int w = getWidth(), h = getHeight();
    textEditor_->setBounds(16, 16, w - 32, h - 64);
    okButton_->setBounds(w / 2 - 75, h - 32, 150, 24);
}

void ArgumentErrorDialogComponent::buttonClicked(Button* button) {
    if (button != okButton_.get()) return;
    // Ends the modal loop started by runModal() in runArgumentErrorDialog(); outside a dialog
    // window the click does nothing.
    if (auto* dialog = findParentComponentOfClass<DialogWindow>()) dialog->exitModalState(0);
}

}  // namespace juce

namespace Veltra {

// The content lives on this stack frame and is passed as non-owned, so the window must not delete
// it. The call has to block in runModal(): returning while the dialog is open would leave the
// window with a dangling content pointer.
void runArgumentErrorDialog(const std::string& text, bool usageRequested) {
    juce::ArgumentErrorDialogComponent content;
    content.setText(text);
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned(&content);
    options.dialogTitle = usageRequested ? "Usage" : "Argument Error";
    options.dialogBackgroundColour = getAppLookAndFeel().getDialogBackgroundColour();
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = true;
    options.runModal();
}

}  // namespace Veltra
