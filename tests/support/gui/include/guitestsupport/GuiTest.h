// A test fixture that shows a component in a real desktop window and drives it through the window's peer, as
// the window system would: mouse moves, presses, drags, releases, clicks, wheel turns and key presses, with the
// message loop run after each. It reads back pixels from component snapshots and writes screenshots for a
// person to look at. The window system's events never wait in the toolkit's queue for more X data, as they
// would after synthetic input (src/ToolkitQueue.h). Without a display it fails, saying how to run the GUI tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "testsupport/MessageLoop.h"

namespace testsupport {

class GuiTest : public MessageLoopTest {
protected:
    GuiTest();
    ~GuiTest() override;
    void SetUp() override;
    void TearDown() override;

    // Puts the component, sized w x h, at the top left of a desktop window and waits until the window shows.
    void show(juce::Component& component, int width, int height);

    // Waits until the shown window has the window system's keyboard focus again and the toolkit has handled
    // it (after a popup or dialog window of its own closed); false when it does not within 5 s.
    bool waitForWindowFocus();

    // Whether the shown window is in front of the program's other windows both as the window system stacks them
    // and in the toolkit's own order, by which a drag finds the window under it.
    bool isInFront();
    // Brings the shown window in front of the program's other windows and waits until both have it there; false
    // when they do not within 5 s. Nothing is sent when it is in front already.
    bool bringToFront();

    // Mouse events at a point of the component (its own coordinates); the pointer stays where the last one put it.
    void move(juce::Component& component, float x, float y);
    void press(juce::Component& component, float x, float y,
               juce::ModifierKeys buttonAndModifiers = juce::ModifierKeys::leftButtonModifier);
    void drag(juce::Component& component, float x, float y);
    void release(juce::Component& component, float x, float y);
    void click(juce::Component& component, float x, float y,
               juce::ModifierKeys buttonAndModifiers = juce::ModifierKeys::leftButtonModifier);
    void wheel(juce::Component& component, float x, float y, float deltaX, float deltaY);
    // A key press for the focused component of the window.
    void key(const juce::KeyPress& keyPress);
    // The window system's own pointer moved to a point of the component and its left button clicked there, for
    // windows that follow the pointer themselves (popup menus). The pointer stays there.
    void systemClick(juce::Component& component, float x, float y);
    // Its parts, for presses that open a modal loop of their own: the pointer moved (the events follow once
    // the loop runs), the left button going down or up.
    void systemPointer(juce::Component& component, float x, float y);
    void systemButton(bool down);
    // Whether the window system's pointer is over the component's window rather than another program's.
    bool systemPointerIsOver(juce::Component& component);
    // A key pressed and released on the window system's keyboard: the server sends it to the window with the
    // keyboard focus, so the toolkit's key state, shortcuts and key releases see it as a person's key. Return,
    // Escape, Tab, Backspace and the printable characters without modifiers.
    void typeSystemKey(const juce::KeyPress& keyPress);

    // The colour at a point of the component as it paints itself now.
    juce::Colour pixel(juce::Component& component, int x, int y);
    // Writes the shown component as gui-screenshots/<suite>.<case>[-name].png in the build folder; returns the file.
    juce::File screenshot(const std::string& name = {});
    // The same for any component that is showing, such as a dialog in a window of its own.
    juce::File screenshotOf(juce::Component& component, const std::string& name = {});

    juce::ComponentPeer* peer() const;

private:
    class Host;
    class QueueWatcher;
    // The program's other windows that show, but for those of a moment (menus, a drag's image).
    std::vector<juce::ComponentPeer*> otherWindows() const;
    // Moves the window system's pointer to the screen's bottom-right corner; true when it had to move.
    static bool parkPointer();
    // Has the queue watcher end waits of the window system's events for the next two seconds.
    void watchSystemEvents();
    void sendMouse(juce::Component& component, float x, float y, juce::ModifierKeys modifiers);
    juce::int64 nextEventTime();

    std::unique_ptr<QueueWatcher> queueWatcher_;
    std::unique_ptr<juce::DocumentWindow> window_;
    juce::Component* shown_ = nullptr;
    juce::ModifierKeys buttons_;
    juce::int64 lastEventTime_ = 0, lastClockTime_ = 0;
};

}  // namespace testsupport
