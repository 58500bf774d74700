// The shortcut router of a run with a window: the headless router's table, listening to the keys of every
// registered handler's component. A pressed key goes to the handler under the mouse, then to the handler whose
// component it reached, then to the main window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ShortcutRouter.h"

namespace Veltra {

class DesktopShortcutRouter : public ShortcutRouter, public juce::KeyListener {
public:
    ~DesktopShortcutRouter() override;

    // Registers the handler and listens to the keys of its component (a handler that is no component is only
    // registered); removal stops listening first.
    void addHandler(ShortcutHandler* handler) override;
    void removeHandler(ShortcutHandler* handler) override;

    // Routes the key over the candidates; true when a command ran.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    // The nearest handler at or above the component under the main mouse source; null when there is none.
    static ShortcutHandler* findHandlerUnderMouse();
    // The toolkit's key press in the router's terms (the key codes are the same; shift, ctrl and alt are kept).
    static KeyPress translate(const juce::KeyPress& key);
};

}  // namespace Veltra
