// The Lua API browser's tabs and the page that decides between them.
#include "scripting/LuaApiTabComponent.h"

#include "scripting/LuaApiBrowserComponent.h"
#include "scripting/NodeItemBrowser.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Holds two tab pages and hands a documentation page to the one that can show it, then brings that
// tab to the front. The order of the addTab calls has to match kLuaApiTab and kItemsTab, and true
// makes the tab component delete each page.
LuaApiTabComponent::LuaApiTabComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {
    const juce::Colour colour = getAppLookAndFeel().getDialogBackgroundColour();
    addTab("Lua API", colour, new LuaApiBrowserComponent(), true);
    addTab("Items", colour, new NodeItemBrowser(), true);
}

LuaApiBrowserComponent& LuaApiTabComponent::apiBrowser() {
    // The unchecked cast holds only while the tab at kLuaApiTab is the API browser.
    return *static_cast<LuaApiBrowserComponent*>(getTabContentComponent(kLuaApiTab));
}

NodeItemBrowser& LuaApiTabComponent::itemBrowser() {
    return *static_cast<NodeItemBrowser*>(getTabContentComponent(kItemsTab));
}

void LuaApiTabComponent::showPage(const ApiDocPage& page) {
    if (page.isItemPage()) {
        itemBrowser().showPage(page);
        setCurrentTabIndex(kItemsTab);
    } else {
        apiBrowser().showPage(page);
        setCurrentTabIndex(kLuaApiTab);
    }
}

}  // namespace Veltra
