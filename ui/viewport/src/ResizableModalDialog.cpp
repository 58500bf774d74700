// The launch of a resizable modal dialog shared by the render viewport's dialogs.
#include "ResizableModalDialog.h"

#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Builds the window with LaunchOptions::create() and adjusts its buttons and resize limits before
// making it modal. The call returns without waiting for the dialog to close. The content needs its
// size beforehand, because the window is sized around it.
void showResizableModalDialog(juce::Component* content, const juce::String& title) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = lf.getDialogBackgroundColour();
    options.content.setOwned(content);
    options.componentToCentreAround = dynamic_cast<juce::Component*>(veltraApp.window);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = true;
    options.useBottomRightCornerResizer = true;
    juce::DialogWindow* window = options.create();
    window->setTitleBarButtonsRequired(0, false);
    // The size the window has just taken from its content becomes the minimum.
    window->setResizeLimits(window->getWidth(), window->getHeight(), lf.getMaxWindowSize(), lf.getMaxWindowSize());
    window->enterModalState(true, nullptr, true);
}

}  // namespace Veltra
