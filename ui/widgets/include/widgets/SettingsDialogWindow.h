// The modal window of a settings component, and showSettingsDialog, which shows one centred on a parent and
// returns how it ended: 1 OK, 2 Cancel, 0 closed. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class SettingsComponent;

class SettingsDialogWindow : public juce::DialogWindow {
public:
    explicit SettingsDialogWindow(const juce::String& title);

    // The keyboard focus goes on to the content.
    void focusGained(juce::Component::FocusChangeType cause) override;
    // Ends the modal state with 0 and hides the window.
    void closeButtonPressed() override;
};

// The modal results of a settings dialog.
enum SettingsDialogResult { kSettingsDialogClosed = 0, kSettingsDialogOk = 1, kSettingsDialogCancel = 2 };

// Shows the settings component (not owned) in a modal dialog centred on the parent and returns its result.
int showSettingsDialog(SettingsComponent& settings, juce::Component* parent, const juce::String& windowTitle,
                       bool resizable, bool alwaysOnTop);

}  // namespace Veltra
