// The toolkit's queue of window system events, read through the toolkit's own connection (see the header).
// This file sees the toolkit's X declarations, so it is kept out of the unity build.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ToolkitQueue.h"

namespace testsupport {

namespace {

::Display* toolkitDisplay() {
    juce::XWindowSystem* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

}  // namespace

int toolkitEventsWaiting() {
    ::Display* display = toolkitDisplay();
    if (display == nullptr) return 0;
    XLockDisplay(display);
    const int waiting = XEventsQueued(display, QueuedAlready);
    XUnlockDisplay(display);
    return waiting;
}

void wakeToolkitQueue() {
    ::Display* display = toolkitDisplay();
    if (display == nullptr) return;
    XLockDisplay(display);
    // A window of its own, never mapped, whose property changes only the toolkit hears: one on a window of the
    // program would reach the window manager too, which then placed and stacked that window again (and moved
    // a floating window over a drop target). The toolkit ignores events of windows that are none of its own.
    // Created and interned once: interning waits for its answer, which later wakes need not.
    static const ::Window wakeWindow = [display] {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        return XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    }();
    static const Atom wake = XInternAtom(display, "VELTRA_TEST_WAKE", False);
    static long count = 0;
    ++count;
    XChangeProperty(display, wakeWindow, wake, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&count), 1);
    XFlush(display);
    XUnlockDisplay(display);
}

void readToolkitConnection() {
    ::Display* display = toolkitDisplay();
    if (display == nullptr) return;
    XLockDisplay(display);
    XSync(display, False);
    XUnlockDisplay(display);
}

}  // namespace testsupport
