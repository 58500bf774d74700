// The scriptable tabs: their record, the tabs rebuilt from the children, the tab bar's background and the
// current tab reported to the record and the script.
#include "lua/gui/LuaTabs.h"

#include <algorithm>

#include "LuaWidgetText.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

LuaTabsProperties::LuaTabsProperties() : LuaComponentContainerProperties(static_cast<int32_t>(LuaComponentType::TABS)) {
    addProperty("header", Property(true, "Text to appear on each tab.", LuaValueArray(size_t(0), LuaValue::STRING)));
    addProperty("currentTab", Property(true, "Index of the current opened tab.", LuaValue(1)));
    property("width").setValue(LuaValue(0));
    property("height").setValue(LuaValue(0));
}

LuaTabsPlaceholder::LuaTabsPlaceholder(LuaComponent& child) : child_(child), widget_(child.asComponent()) {
    if (widget_ == nullptr) return;
    addAndMakeVisible(widget_.getComponent());
    setSize(std::max(0, child.width()), std::max(0, child.height()));
}

LuaTabsPlaceholder::~LuaTabsPlaceholder() = default;

void LuaTabsPlaceholder::resized() {
    if (widget_ == nullptr) return;
    widget_->setBounds(child_.x(), child_.y(), std::max(0, child_.width()), std::max(0, child_.height()));
}

LuaTabs::LuaTabs(LuaEnvironment* environment)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop),
      LuaComponentContainer(environment, new LuaTabsProperties()) {
    setTabBarDepth(kTabBarDepth);
    // No outline around the content: a tab's content is as large as the tabs less the bar.
    setOutline(0);
}

LuaTabs::~LuaTabs() {
    // The tabs go while the component is whole, and tell the script nothing.
    destroying_ = true;
    clearTabs();
}

void LuaTabs::paint(juce::Graphics& g) {
    g.setColour(getAppLookAndFeel().getDialogBackgroundColour());
    g.fillRect(0, 0, getWidth(), kTabBarDepth);
}

void LuaTabs::currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) {
    (void)newCurrentTabName;
    if (destroying_) return;
    properties().property("currentTab").setValue(LuaValue(newCurrentTabIndex + 1));
    fireEvent(LuaEventType::TAB_CHANGE);
}

bool LuaTabs::update() {
    if (!LuaComponentContainer::update()) return false;
    const int32_t wanted = properties().property("currentTab").value().toInt();
    layout();
    if (wanted >= 1 && wanted <= getNumTabs()) setCurrentTabIndex(wanted - 1, false);
    return true;
}

void LuaTabs::layout() {
    clearTabs();
    const LuaValueArray& header = properties().property("header").arrayValue();
    const juce::Colour colour = getAppLookAndFeel().getDialogBackgroundColour();
    int width = 0, height = 0;
    const std::vector<LuaComponent*>& children = this->children();
    for (size_t i = 0; i < children.size(); ++i) {
        LuaComponent& child = *children[i];
        if (child.asComponent() == nullptr) continue;
        // The toolkit lists no tab without a name: an empty title keeps the numbered one.
        juce::String name = "Tab" + juce::String(static_cast<int>(i) + 1);
        if (i < header.size() && header.at(i).toString()[0] != '\0') name = toolkitText(header.at(i));
        addTab(name, colour, new LuaTabsPlaceholder(child), true);
        width = std::max(width, child.x() + child.width());
        height = std::max(height, child.y() + child.height());
    }
    setWidth(width);
    setHeight(height + kTabBarDepth);
}

}  // namespace Veltra
