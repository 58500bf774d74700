// The background colours of the API's windows, from the application's look-and-feel when it is the default one.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/AppLookAndFeel.h"

namespace Veltra::apiwindows {

inline const AppLookAndFeel* appLookAndFeel() {
    return dynamic_cast<const AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
}

inline juce::Colour windowBackground() {
    const AppLookAndFeel* look = appLookAndFeel();
    return look != nullptr ? look->getBackgroundColour() : juce::Colours::darkgrey;
}

inline juce::Colour dialogBackground() {
    const AppLookAndFeel* look = appLookAndFeel();
    return look != nullptr ? look->getDialogBackgroundColour() : juce::Colours::darkgrey;
}

}  // namespace Veltra::apiwindows
