// The X server's answer about a window handle.
#include "X11WindowCheck.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace apiwindowtest {

bool isX11Window(void* handle) {
    if (handle == nullptr) return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XWindowAttributes attributes;
    const bool known =
        XGetWindowAttributes(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle)), &attributes) != 0;
    XCloseDisplay(display);
    return known;
}

}  // namespace apiwindowtest
