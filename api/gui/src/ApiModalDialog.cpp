// The modal dialog facade: a dialog window with a close button (Escape acting as it) that runs modally until
// the plug-in closes it with a result or the user hides it; and the four ready-made message dialogs.
#include <string>

#include "WindowSetup.h"
#include "foundation/MessageBox.h"
#include "veltra/ApiWindow.h"

namespace Veltra {

class ApiModalDialogInternal : public juce::DialogWindow {
public:
    explicit ApiModalDialogInternal(const juce::String& title)
        : juce::DialogWindow(title, getAppLookAndFeel().getDialogBackgroundColour(), true, true) {
        apigui::prepareApiWindow(*this);
    }

    // A modal component that becomes invisible leaves the modal state with result 0.
    void closeButtonPressed() override { setVisible(false); }
};

namespace {

ApiModalDialogInternal& dialogOf(const ApiModalDialog* facade) {
    return *apigui::implOf<ApiModalDialogInternal>(facade);
}

std::string textOr(const char* text, const char* otherwise) { return text != nullptr ? text : otherwise; }

}  // namespace

ApiModalDialog::ApiModalDialog() = default;

ApiModalDialog* ApiModalDialog::create(const char* title) {
    return apigui::facadeOf<ApiModalDialog>(new ApiModalDialogInternal(apigui::fromBytes(title)));
}

void ApiModalDialog::destroy() {
    ApiModalDialog* self = this;
    if (self == nullptr) return;
    delete &dialogOf(self);
}

void ApiModalDialog::addContentComponent(ApiGuiComponent& component) {
    apigui::setApiWindowContent(dialogOf(this), *apigui::componentOf(&component));
}

int ApiModalDialog::show() {
    ApiModalDialogInternal& dialog = dialogOf(this);
    if (dialog.isVisible()) return 0;
    // The application's main window is not a toolkit component of its own here: the dialog is centred on
    // the screen.
    dialog.centreWithSize(dialog.getWidth(), dialog.getHeight());
    dialog.setVisible(true);
    dialog.enterModalState(true);
    return dialog.runModalLoop();
}

void ApiModalDialog::close(int result) {
    ApiModalDialogInternal& dialog = dialogOf(this);
    if (dialog.isCurrentlyModal(true)) dialog.exitModalState(result);
}

void ApiModalDialog::showInfoMessageDialog(const char* title, const char* text) {
    showMessageBox(textOr(title, ""), textOr(text, ""), nullptr, MESSAGE_BOX_INFO);
}

void ApiModalDialog::showErrorMessageDialog(const char* title, const char* text) {
    showMessageBox(textOr(title, ""), textOr(text, ""), nullptr, MESSAGE_BOX_WARNING);
}

bool ApiModalDialog::showOkCancelDialog(const char* title, const char* text, const char* okText,
                                        const char* cancelText) {
    return showOkCancelBox(textOr(title, ""), textOr(text, ""), true, nullptr, textOr(okText, "Ok"),
                           textOr(cancelText, "Cancel"));
}

int ApiModalDialog::showYesNoCancelDialog(const char* title, const char* text, const char* yesText,
                                          const char* noText, const char* cancelText) {
    const int answer = showYesNoCancelBox(textOr(title, ""), textOr(text, ""), ANSWER_YES, nullptr,
                                          textOr(yesText, "Yes"), textOr(noText, "No"), textOr(cancelText, "Cancel"));
    switch (answer) {
        case ANSWER_YES: return 0;
        case ANSWER_NO: return 1;
        default: return 2;
    }
}

}  // namespace Veltra
