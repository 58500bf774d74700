// The application's look-and-feel as the toolkit's default for the lifetime of a test fixture.
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace testsupport {

AppLookAndFeelScope::AppLookAndFeelScope() { install(); }

// The toolkit's default goes whichever look-and-feel a test left installed, so that no later test starts with it.
AppLookAndFeelScope::~AppLookAndFeelScope() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

void AppLookAndFeelScope::install() { juce::LookAndFeel::setDefaultLookAndFeel(this); }

juce::String textsCutWhenPainted(juce::Component& component) {
    Veltra::AppLookAndFeel& look = Veltra::getAppLookAndFeel();
    look.clearCutTexts();
    component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    return look.cutTexts().joinIntoString(", ");
}

}  // namespace testsupport
