// The exported API's log window: a desktop window titled "Log" whose owned content is the log viewer pane
// (module 102), 480 x 640, centred at first. One at a time; message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ApiLogWindow : public juce::DocumentWindow {
public:
    ApiLogWindow();
    // Deletes the window (it is the current one).
    void closeButtonPressed() override;

    // The current window; null when none is open.
    static ApiLogWindow* current();
    // Creates and shows the window unless one is open (an open one is not brought to the front).
    static void open();
    // Deletes the current window, if any.
    static void close();
};

}  // namespace Veltra
