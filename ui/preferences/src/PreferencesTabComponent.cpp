// The preferences tab component's painting.
#include "preferences/PreferencesTabComponent.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Fills the strip behind the tab buttons, down to the bar's lower edge, with the application's
// background colour; the rest stays unpainted here.
PreferencesTabComponent::PreferencesTabComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {}

void PreferencesTabComponent::paint(juce::Graphics& g) {
    g.setColour(getAppLookAndFeel().getBackgroundColour());
    g.fillRect(0, 0, getWidth(), getTabbedButtonBar().getBottom());
}

}  // namespace Veltra
