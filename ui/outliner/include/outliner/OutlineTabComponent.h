// The scene outliner pane's tab component: tabs at the top, no behaviour of its own.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class OutlineTabComponent : public juce::TabbedComponent {
public:
    OutlineTabComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {}
    void currentTabChanged(int, const juce::String&) override {}
};

}  // namespace Veltra
