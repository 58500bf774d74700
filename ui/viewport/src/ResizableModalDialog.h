// Opens a component as the content of a resizable modal dialog window centred on the main window, the way the
// render job and render-pass export dialogs are shown.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

// Takes ownership of `content` (the window deletes it when it closes) and shows it modally: no title bar
// buttons, Escape closes, resizable from the bottom-right corner from its initial size up to the look-and-feel's
// largest window.
void showResizableModalDialog(juce::Component* content, const juce::String& title);

}  // namespace Veltra
