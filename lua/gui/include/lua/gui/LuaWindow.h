// The scriptable window: a dialog window with the native title bar that shows its children at their own
// positions above at most one grid layout, which follows the window's size. A script shows it modally
// (runModal blocks in a nested message loop until close) and gets back the result given to close: -2 for no
// values, else a registry reference to the table of values. Closing hides the window; the script's
// environment deletes it with the script's other components. Escape never closes it.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaComponentContainer.h"
#include "lua/gui/LuaWindowProperties.h"

namespace Veltra {

class LuaGridLayout;

class LuaWindow : public LuaComponentContainer, public juce::DialogWindow {
public:
    // The result that carries no values.
    static constexpr int32_t kNoValues = -2;
    // The largest client size a script may ask for.
    static constexpr int kMaxClientSize = 12000;

    explicit LuaWindow(LuaEnvironment* environment);
    ~LuaWindow() override;

    using LuaComponent::properties;

    // Collects the children, sets the title from "text", sizes the client area (at least the look-and-feel's
    // minimum window size on each side, at most 12000), centres the window, makes the content its own and
    // lays it out.
    bool update() override;
    // The grid layout of "gridLayout" at the window's size, then each child at its own bounds, later ones
    // above earlier ones. Nothing is taken out.
    void layout() override;

    // Shows the window modally, fires WINDOW_SHOW and, unless that closed it, runs the modal loop; returns the
    // result of the close, or -2 when the loop ended otherwise (0 for a window that is showing already).
    int32_t runModal();
    // Hides a visible window with the result and fires WINDOW_CLOSE; nothing for a hidden one.
    void close(int32_t result);
    int32_t result() const { return result_; }

    juce::Component& content() const { return *content_; }
    LuaGridLayout* gridLayout() const { return gridLayout_; }

    void closeButtonPressed() override;
    // Sizes the content and the grid layout to the window (the client area, with the native title bar).
    void resized() override;

private:
    std::unique_ptr<juce::Component> ownedContent_;  // until the dialog owns it
    juce::Component* content_;
    LuaGridLayout* gridLayout_ = nullptr;
    int32_t result_ = kNoValues;
};

}  // namespace Veltra
