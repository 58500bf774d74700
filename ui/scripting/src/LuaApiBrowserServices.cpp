// What the Lua API browser installs in a run with a window: the graph editor's "Show in Lua API browser",
// which opens the browser over the main window at the page of the item's type. The window goes when the
// desktop services are removed at teardown, while the look-and-feel still exists.
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "scripting/LuaApiBrowser.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

void showItemInBrowser(NodeItem* item) {
    if (item == nullptr) return;
    const ApiDocPage page = item->isGraph() ? ApiDocPage(item->asGraph().type()) : ApiDocPage(item->asNode().type());
    showLuaApiBrowser(dynamic_cast<juce::Component*>(veltraApp.window), &page);
}

ShowInApiBrowserHandler handlerBefore = nullptr;

[[maybe_unused]] const bool apiBrowserServicesRegistered = registerDesktopServiceHooks(
    {[] { handlerBefore = setShowInLuaApiBrowserHandler(&showItemInBrowser); },
     [] {
         setShowInLuaApiBrowserHandler(handlerBefore);
         handlerBefore = nullptr;
         closeLuaApiBrowser();
     }});

}  // namespace

}  // namespace Veltra
