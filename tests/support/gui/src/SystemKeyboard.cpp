// Key presses on the window system's own keyboard through the XTest extension. Kept apart from the toolkit's
// headers: Xlib's macros clash with its names.
#include "SystemKeyboard.h"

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

}  // namespace testsupport
