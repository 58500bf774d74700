// The settings dialog window and the modal run of a settings component in it.
#include "widgets/SettingsDialogWindow.h"

#include <memory>

#include "widgets/AppLookAndFeel.h"
#include "widgets/SettingsComponent.h"

namespace Veltra {

SettingsDialogWindow::SettingsDialogWindow(const juce::String& title)
    : juce::DialogWindow(title, getAppLookAndFeel().getDialogBackgroundColour(), false, true) {
    setTitleBarButtonsRequired(0, false);
}

void SettingsDialogWindow::focusGained(juce::Component::FocusChangeType cause) {
    if (juce::Component* content = getContentComponent()) content->grabKeyboardFocus();
    juce::DialogWindow::focusGained(cause);
}

void SettingsDialogWindow::closeButtonPressed() {
    if (isCurrentlyModal()) exitModalState(0);
    setVisible(false);
}

int showSettingsDialog(SettingsComponent& settings, juce::Component* parent, const juce::String& windowTitle,
                       bool resizable, bool alwaysOnTop) {
    auto window = std::make_unique<SettingsDialogWindow>(windowTitle);
    window->setContentNonOwned(&settings, true);
    window->centreAroundComponent(parent, window->getWidth(), window->getHeight());
    window->setResizable(resizable, resizable);
    const int maxSize = getAppLookAndFeel().getMaxWindowSize();
    window->setResizeLimits(window->getWidth(), window->getHeight(), maxSize, maxSize);
    window->setAlwaysOnTop(alwaysOnTop);
    const int result = window->runModalLoop();
    window->setVisible(false);
    window->clearContentComponent();
    return result;
}

}  // namespace Veltra
