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
    if (display == nullptr || juce::ComponentPeer::getNumPeers() == 0) return;
    const auto window = reinterpret_cast<::Window>(juce::ComponentPeer::getPeer(0)->getNativeHandle());
    XLockDisplay(display);
    // Interned once: that request waits for its answer, which later wakes need not.
    static const Atom wake = XInternAtom(display, "VELTRA_TEST_WAKE", False);
    static long count = 0;
    ++count;
    XChangeProperty(display, window, wake, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&count), 1);
    XFlush(display);
    XUnlockDisplay(display);
}

}  // namespace testsupport
