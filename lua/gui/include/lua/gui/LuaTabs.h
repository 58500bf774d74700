// The scriptable tabs: one tab per child, named by "header" (or "Tab" and its number), each showing its child
// at the child's own position. The tabs take the size of their largest child plus the tab bar. The current
// tab, counted from 1, is "currentTab"; every change of it, by a click or by an update, fires TAB_CHANGE.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaComponentContainer.h"
#include "lua/gui/LuaComponentContainerProperties.h"

namespace Veltra {

// "header" (empty) and "currentTab" (1); "width" and "height" default to 0.
class LuaTabsProperties : public LuaComponentContainerProperties {
public:
    LuaTabsProperties();
};

// The content of one tab: the child's widget at the child's "x", "y", "width" and "height".
class LuaTabsPlaceholder : public juce::Component {
public:
    explicit LuaTabsPlaceholder(LuaComponent& child);
    ~LuaTabsPlaceholder() override;

    void resized() override;

private:
    LuaComponent& child_;
    // The child's widget goes with the script's environment, which may delete it first.
    juce::Component::SafePointer<juce::Component> widget_;
};

class LuaTabs : public juce::TabbedComponent, public LuaComponentContainer {
public:
    static constexpr int kTabBarDepth = 24;

    explicit LuaTabs(LuaEnvironment* environment);
    ~LuaTabs() override;

    using LuaComponent::properties;

    void paint(juce::Graphics& g) override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    // Collects the children, rebuilds the tabs and makes "currentTab" current when there is such a tab.
    bool update() override;
    void layout() override;

private:
    bool destroying_ = false;
};

}  // namespace Veltra
