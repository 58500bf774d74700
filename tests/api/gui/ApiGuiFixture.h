// The fixture of the GUI facade tests: the desktop window fixture with the application's look-and-feel
// installed, and the facades' components seen as toolkit components.
#pragma once

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "veltra/ApiGuiComponent.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra::apiguitest {

// A facade handle is the address of its toolkit component.
inline juce::Component& componentOf(ApiGuiComponent* facade) { return *reinterpret_cast<juce::Component*>(facade); }

// A null handle the compiler cannot see as a constant, as a plug-in's would be.
template <typename Handle>
Handle* nullHandle() {
    Handle* handle = nullptr;
    asm("" : "+r"(handle));
    return handle;
}

class ApiGuiTest : public testsupport::GuiTest {
protected:
    int textWidth(const juce::String& text) const { return lookAndFeel.getFont().getStringWidth(text); }

    testsupport::AppLookAndFeelScope lookAndFeel;
};

// Counts the calls of a plug-in callback that takes the facade and the user data.
struct CallCounter {
    int calls = 0;
    template <typename Facade>
    static void count(Facade&, void* userData) {
        ++static_cast<CallCounter*>(userData)->calls;
    }
};

}  // namespace Veltra::apiguitest
