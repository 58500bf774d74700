// The tab component of the preferences dialog: it fills the strip above and behind its tab bar with the
// application background; each page paints its own area.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class PreferencesTabComponent : public juce::TabbedComponent {
public:
    PreferencesTabComponent();

    void paint(juce::Graphics& g) override;
};

}  // namespace Veltra
