// The window system's errors in the GUI test programs. The toolkit walks window trees that are partly another
// client's: on a ConfigureNotify of a window not its own it asks, for each of its windows, whether that window
// lies inside, climbing with XQueryTree through the window manager's frame windows. The window manager may
// destroy such a frame (it does when a window is hidden) between two of those requests, and the server then
// answers BadWindow. No client can rule that out; the program runs with the toolkit's own error handlers, which
// ignore the error. A test program is no standalone application, so the toolkit installs no handlers there, and
// Xlib's default handler ended the whole test process. Here a BadWindow or BadDrawable of a request that only
// reads (tree, geometry, attributes, coordinates, properties: windows of any client) is noted on standard error
// and ignored, as in the program. The toolkit changes and draws only its own windows, so the same error on any
// other request means one of them was used after it was destroyed, and fails the running test. Other errors are
// noted and ignored, as the program ignores them. Kept apart from the toolkit's headers: Xlib's macros clash
// with its names.
#include "XErrorHandling.h"

#include <cstdio>
#include <mutex>

// Before Xlib, whose macros (None, Bool, ...) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace testsupport {

namespace {

// The requests that only read about a window, which may be another client's.
bool onlyReads(unsigned char request) {
    switch (request) {
        case X_GetWindowAttributes:
        case X_GetGeometry:
        case X_QueryTree:
        case X_GetProperty:
        case X_TranslateCoords:
        case X_QueryPointer: return true;
        default: return false;
    }
}

int handleXError(Display* display, XErrorEvent* event) {
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    const bool aboutWindow = event->error_code == BadWindow || event->error_code == BadDrawable;
    if (aboutWindow && !onlyReads(event->request_code)) {
        ADD_FAILURE() << "X error of a request that changes or draws a window (used after it was destroyed?): "
                      << text << ", request " << static_cast<int>(event->request_code) << ", window 0x" << std::hex
                      << event->resourceid;
        return 0;
    }
    std::fprintf(stderr, "X error ignored, as the program ignores it: %s, request %d, resource 0x%lx\n", text,
                 static_cast<int>(event->request_code), static_cast<unsigned long>(event->resourceid));
    return 0;
}

}  // namespace

void installXErrorHandling() {
    static std::once_flag installed;
    std::call_once(installed, [] { XSetErrorHandler(&handleXError); });
}

}  // namespace testsupport
