// The two tabs of the Lua API browser: "Lua API" (the modules and their members) and "Items" (the node and
// graph types).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "scripting/ApiDocPage.h"

namespace Veltra {

class LuaApiBrowserComponent;
class NodeItemBrowser;

class LuaApiTabComponent : public juce::TabbedComponent {
public:
    static constexpr int kLuaApiTab = 0;
    static constexpr int kItemsTab = 1;

    LuaApiTabComponent();

    // A page of a node or graph type shows on "Items", any other on "Lua API"; its tab becomes current.
    void showPage(const ApiDocPage& page);

    LuaApiBrowserComponent& apiBrowser();
    NodeItemBrowser& itemBrowser();
};

}  // namespace Veltra
