// The database window's content: an empty tab bar along the top, 22 pixels deep, without outline; first 400 x
// 800, afterwards always filling the view.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ApiDbInternalView : public juce::Component {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 800;
    static constexpr int kTabBarDepth = 22;

    ApiDbInternalView();

    juce::TabbedComponent& tabs() { return tabs_; }
    void resized() override;

private:
    juce::TabbedComponent tabs_{juce::TabbedButtonBar::TabsAtTop};
};

}  // namespace Veltra
