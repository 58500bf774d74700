// The desktop's shortcut router: key listening on the handlers' components and the candidate order.
#include "uiapp/DesktopShortcutRouter.h"

#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"

namespace Veltra {

namespace {

juce::Component* componentOf(ShortcutHandler* handler) { return dynamic_cast<juce::Component*>(handler); }

}  // namespace

// Iterates over a copy, because removeHandler() changes the list being walked. Each component
// holds a plain pointer to this router as key listener, so all of them must be detached before it
// is gone.
DesktopShortcutRouter::~DesktopShortcutRouter() {
    for (ShortcutHandler* handler : std::vector<ShortcutHandler*>(handlers())) removeHandler(handler);
}

// The base class decides whether the handler is taken. An unchanged count means that it was not,
// and then no key listener is added either.
void DesktopShortcutRouter::addHandler(ShortcutHandler* handler) {
    const size_t before = handlers().size();
    ShortcutRouter::addHandler(handler);
    if (handlers().size() == before) return;
    if (juce::Component* component = componentOf(handler)) component->addKeyListener(this);
}

// A handler that is not a component has no listener to detach but still leaves the base class's
// list.
void DesktopShortcutRouter::removeHandler(ShortcutHandler* handler) {
    if (juce::Component* component = componentOf(handler)) component->removeKeyListener(this);
    ShortcutRouter::removeHandler(handler);
}

// Only shift, ctrl and alt are carried over: Ctrl+Shift+S becomes kShift | kCtrl with the key code
// of S, and other modifiers, such as mouse buttons, are dropped.
KeyPress DesktopShortcutRouter::translate(const juce::KeyPress& key) {
    const juce::ModifierKeys mods = key.getModifiers();
    const int modifiers = (mods.isShiftDown() ? KeyPress::kShift : 0) | (mods.isCtrlDown() ? KeyPress::kCtrl : 0) |
                          (mods.isAltDown() ? KeyPress::kAlt : 0);
    return KeyPress(key.getKeyCode(), modifiers, static_cast<char32_t>(key.getTextCharacter()));
}

// Walks from the deepest component under the mouse towards its window, so the innermost handler
// wins: a pane is found before the main window that contains it.
ShortcutHandler* DesktopShortcutRouter::findHandlerUnderMouse() {
    juce::Component* component = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    for (; component != nullptr; component = component->getParentComponent())
        if (auto* handler = dynamic_cast<ShortcutHandler*>(component)) return handler;
    return nullptr;
}

// The order is the priority handed to route(): the handler under the mouse, the one whose
// component received the key, then the main window. Casts that give null add nothing, and one
// handler can appear more than once, for example when the mouse is over the focused pane.
bool DesktopShortcutRouter::keyPressed(const juce::KeyPress& key, juce::Component* origin) {
    std::vector<ShortcutHandler*> candidates;
    if (ShortcutHandler* underMouse = findHandlerUnderMouse()) candidates.push_back(underMouse);
    if (auto* originating = dynamic_cast<ShortcutHandler*>(origin)) candidates.push_back(originating);
    if (auto* window = dynamic_cast<ShortcutHandler*>(veltraApp.window)) candidates.push_back(window);
    return route(translate(key), candidates);
}

}  // namespace Veltra
