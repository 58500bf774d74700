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

// The window's parent; 0 when the window is gone.
Window parentOf(Display* display, Window window) {
    Window parentRoot = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &parentRoot, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    return parent;
}

// Whether `wanted` is `start` or one of its ancestors below the root.
bool isSelfOrAncestor(Display* display, Window start, Window wanted) {
    const Window root = DefaultRootWindow(display);
    for (Window w = start; w != 0 && w != PointerRoot && w != root; w = parentOf(display, w))
        if (w == wanted) return true;
    return false;
}

// The child of the root that holds the window: the window itself or the window manager's frame around it; 0 when
// the window is gone.
Window topLevelOf(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    for (Window w = window; w != 0;) {
        const Window parent = parentOf(display, w);
        if (parent == root) return w;
        w = parent;
    }
    return 0;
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

bool systemPointerIsOver(unsigned long window) {
    Display* display = systemDisplay();
    if (display == nullptr || window == 0) return false;
    const Window root = DefaultRootWindow(display);
    Window pointerRoot = 0, topLevel = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &pointerRoot, &topLevel, &rootX, &rootY, &x, &y, &mask) || topLevel == 0)
        return false;
    // The window itself or one of its ancestors below the root (a frame) is the top-level window there.
    return isSelfOrAncestor(display, window, topLevel);
}

bool systemFocusIsIn(unsigned long window) {
    Display* display = systemDisplay();
    if (display == nullptr || window == 0) return false;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    // The focus may be on a child of the window (the toolkit's key window).
    return isSelfOrAncestor(display, focused, window);
}

void requestSystemFocus(unsigned long window) {
    Display* display = systemDisplay();
    if (display == nullptr || window == 0) return;
    XWindowAttributes attributes;
    // The window manager maps the window when it gets to it: until then it cannot take the focus.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

bool systemWindowIsViewable(unsigned long window) {
    Display* display = systemDisplay();
    if (display == nullptr || window == 0) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool systemStacksAbove(unsigned long window, const std::vector<unsigned long>& others) {
    Display* display = systemDisplay();
    if (display == nullptr || window == 0) return false;
    const Window top = topLevelOf(display, window);
    if (top == 0) return false;
    std::vector<Window> below;
    for (unsigned long other : others) {
        const Window otherTop = topLevelOf(display, other);
        if (otherTop != 0 && otherTop != top) below.push_back(otherTop);
    }
    Window parentRoot = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &parentRoot, &parent, &children, &count)) return false;
    // The root's children come bottom first: every other window is met before this one.
    bool above = false;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == top) {
            above = true;
            break;
        }
        std::erase(below, children[i]);
    }
    if (children != nullptr) XFree(children);
    return above && below.empty();
}

}  // namespace testsupport
