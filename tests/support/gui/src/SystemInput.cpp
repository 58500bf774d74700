// Keys and buttons of the window system's own keyboard and pointer through the XTest extension. Kept apart from the toolkit's
// headers: Xlib's macros clash with its names.
#include "SystemInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

namespace {

Display* systemDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

}  // namespace

bool sendSystemKey(unsigned long keysym, bool down) {
    Display* display = systemDisplay();
    if (display == nullptr) return false;
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    if (code == 0) return false;
    const bool sent = XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0;
    XSync(display, False);
    return sent;
}

bool sendSystemPointer(int x, int y) {
    Display* display = systemDisplay();
    if (display == nullptr) return false;
    const bool sent = XTestFakeMotionEvent(display, -1, x, y, CurrentTime) != 0;
    XSync(display, False);
    return sent;
}

bool sendSystemButton(bool down) {
    Display* display = systemDisplay();
    if (display == nullptr) return false;
    const bool sent = XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime) != 0;
    XSync(display, False);
    return sent;
}

}  // namespace testsupport
