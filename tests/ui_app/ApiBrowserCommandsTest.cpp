// The ways into the Lua API browser from the main window: "Open API documentation" (20) with and without a page
// parameter, the context menu's "Show in Lua API browser" on a node and on a graph, and the browser going with
// the desktop services at teardown.
#include <gtest/gtest.h>

#include <string>

#include "CommandFixture.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "scripting/LuaApiBrowser.h"
#include "scripting/LuaApiBrowserComponent.h"
#include "scripting/LuaApiBrowserWindow.h"
#include "scripting/LuaApiTabComponent.h"
#include "scripting/NodeItemBrowser.h"
#include "workspace/DesktopServices.h"

namespace commandtest {

namespace {

// Drives the Lua API browser through the command, the node item menu's result handler and the
// direct call, then reads the window to see which tab and row came up. The page travels as a
// pointer inside the command's first parameter value. The window does not exist until something
// opens it, so the tests check luaApiBrowserWindow() for null before they use tabs(). The started
// application and its project come from CommandTest.
constexpr int32_t kOpenApiDocumentation = 20;

class ApiBrowserCommands : public CommandTest {
protected:
    NodeGraph& scene() const { return *AppServices::projectManager()->currentProject()->sceneGraph(); }
    bool runWithPage(std::any page) {
        // Value 0 is the page's slot. It is a std::any, so the command sees the exact type the
        // caller put in, constness included.
        CommandParameters parameters;
        parameters.values[0] = std::move(page);
        return veltraApp.executeCommand(kOpenApiDocumentation, parameters);
    }
    // Dereferences the window unchecked; call it only once the window is known to exist.
    LuaApiTabComponent& tabs() { return luaApiBrowserWindow()->tabs(); }
};

TEST_F(ApiBrowserCommands, OpenApiDocumentationShowsThePageItIsGiven) {
    const ApiDocPage page("veltra", "");
    // The page is const, so the value holds a const ApiDocPage pointer.
    EXPECT_TRUE(runWithPage(&page));
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_TRUE(luaApiBrowserWindow()->isVisible());
    EXPECT_EQ(tabs().getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    ASSERT_NE(tabs().apiBrowser().contentModel(), nullptr);
    EXPECT_EQ(tabs().apiBrowser().contentModel()->moduleName(), "veltra");

    const ApiDocPage node(NT_TEX_MARBLE);
    // The cast changes the type stored in the std::any, not the page: a std::any_cast to the const
    // pointer type would not match this one, so the command has to try both.
    EXPECT_TRUE(runWithPage(const_cast<ApiDocPage*>(&node))) << "a page that is not const counts as well";
    EXPECT_EQ(tabs().getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    EXPECT_TRUE(run(kOpenApiDocumentation)) << "already open, still a success";
}

TEST_F(ApiBrowserCommands, AParameterOfAnotherTypeOpensTheDefaultView) {
    // A string naming a module is still no page pointer: the command succeeds, yet the module is
    // not looked up.
    EXPECT_TRUE(runWithPage(std::string("veltra")));
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_TRUE(luaApiBrowserWindow()->isVisible());
    EXPECT_EQ(tabs().getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    EXPECT_EQ(tabs().apiBrowser().contentModel(), nullptr) << "no module shown";
}

TEST_F(ApiBrowserCommands, ShowInLuaApiBrowserOpensTheItemsType) {
    Node* node = nullptr;
    // Keeps the last node found; which one does not matter, as the expected row is worked out from
    // its own type.
    for (const auto& [item, id] : scene().items())
        if (item->isNode()) node = &item->asNode();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(handleNodeItemMenuResult(MENU_SHOW_IN_LUA_API_BROWSER, node, nullptr));
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_TRUE(luaApiBrowserWindow()->isVisible());
    EXPECT_EQ(tabs().getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    // This reference is used again after the second menu call, so the test relies on the open
    // window being reused rather than rebuilt.
    NodeItemBrowser& items = tabs().itemBrowser();
    EXPECT_EQ(items.list().getSelectedRow(), items.model().rowOfNodeType(node->type()));

    EXPECT_TRUE(handleNodeItemMenuResult(MENU_SHOW_IN_LUA_API_BROWSER, &scene(), nullptr));
    EXPECT_EQ(items.list().getSelectedRow(), items.model().rowOfGraphType(scene().type()));
    screenshotOf(*luaApiBrowserWindow());
}

TEST_F(ApiBrowserCommands, TheBrowserGoesWithTheDesktopServices) {
    EXPECT_TRUE(run(kOpenApiDocumentation));
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    removeDesktopServices();
    EXPECT_EQ(luaApiBrowserWindow(), nullptr);
    showInLuaApiBrowser(&scene());
    EXPECT_EQ(luaApiBrowserWindow(), nullptr) << "without the desktop services the menu entry does nothing";
    // Installing again shows that the browser can come back after a removal, and leaves the
    // services in place for TearDown to remove.
    installDesktopServices();
    showInLuaApiBrowser(&scene());
    EXPECT_NE(luaApiBrowserWindow(), nullptr);
}

}  // namespace

}  // namespace commandtest
