// The Lua API browser on the process's registry with a few test modules: member rows and their map, help pages
// against golden texts, tooltips, the search index, pages of the two tabs, and, in its real window, showing and
// closing, clicks on module and member rows and the Ctrl+F search typed with real keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guitestsupport/GuiTest.h"
#include "lua/host/LuaApiRegistry.h"
#include "nodes/ItemRegistry.h"
#include "scripting/BrowserSearchIndexEntry.h"
#include "scripting/LuaApiBrowser.h"
#include "scripting/LuaApiBrowserComponent.h"
#include "scripting/LuaApiBrowserWindow.h"
#include "scripting/LuaApiTabComponent.h"
#include "scripting/NodeItemBrowser.h"
#include "widgets/SearchBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace prefs_test {
namespace {

using namespace Veltra;

using Rows = std::vector<std::string>;

// Registered before any browser exists, so that the module list and the search hold them.
const bool testModulesRegistered = [] {
    // The lambda runs while the program's static objects are initialised, before any test body.
    // The entries stay in the process-wide registry for all tests, so no test may change or remove
    // them.
    LuaApiRegistry& registry = LuaApiRegistry::instance();
    registry.addModule("apitest", "First paragraph.\n\nSecond paragraph.");
    // The tests read only names and docs and never call these functions, so a null function
    // pointer is enough. Names beginning with "__" are included to show that they get no row.
    for (const char* name : {"describe", "now", "__index"}) registry.addFunction("apitest", name, nullptr);
    registry.addFunction("apitesthidden", "__gc", nullptr);
    // The two numbers are the counts of parameters and of results, and they tell how to divide the
    // name, type, text triples that follow: two triples for node and depth, then one for the
    // result text. They have to agree with the triples passed.
    registry.addFunctionDoc("apitest", "describe", "Describes a node.\n\nMore.", 2, 1, "node", "node", "The node",
                            "depth", "integer", "How deep", "text", "string", "The text");
    // With both counts 0 the page shows a bare call, without a result or the two sections for
    // parameters and returns.
    registry.addFunctionDoc("apitest", "now", "The time.", 0, 0);
    registry.addFunctionDoc("apitest", "__index", "Hidden.", 0, 0);
    registry.addEnum("apitest", "shade", "Shades.");
    // "light" comes first here both in registration order and by value, yet the page lists "dark"
    // first: values are sorted by name.
    registry.addEnumValue("apitest", "shade", "light", -2);
    registry.addEnumValue("apitest", "shade", "dark", 1);
    registry.addVariable("apitest", "answer", "The answer.\n\nForty-two.");
    auto* settings = new LuaProperties();
    // The first argument decides between read-only (false) and writable (true), and the trailing
    // true on "label" makes it bindable. They are added as label, count, values, but the page
    // lists count, label, values, which is name order.
    settings->addProperty("label", LuaProperties::Property(false, "The label", LuaValue("hi"), true));
    settings->addProperty("count", LuaProperties::Property(true, "How many", LuaValue(int32_t{3})));
    // An array property: the page gives its type as float[] and has no default line for it.
    settings->addProperty("values", LuaProperties::Property(true, "Some values", LuaValueArray(2, LuaValue::FLOAT)));
    registry.addProperties("apitest", "settings", "Settings of a test.", settings);
    registry.addModule("apitestempty", "Nothing in here.");
    registry.addModule("apitesthidden", "Only hidden functions.");
    registry.addFunctionDoc("apitesthidden", "__gc", "Hidden.", 0, 0);
    return true;
}();

// The browser window is one per process and is reached through free functions. Each test opens it
// with open(), uses it through the helpers below and has it deleted in TearDown, so the next test
// starts without a window.
class LuaApiBrowserTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testModulesRegistered);
        GuiTest::SetUp();
    }
    void TearDown() override {
        // The window goes first, while the base fixture and the look and feel member are still
        // there.
        closeLuaApiBrowser();
        GuiTest::TearDown();
    }

    // The reference holds until closeLuaApiBrowser() deletes the window; hiding the window does
    // not end it. Without a page the browser opens with its own start state.
    LuaApiBrowserWindow& open(const ApiDocPage* page = nullptr) {
        showLuaApiBrowser(nullptr, page);
        runLoopUntil([] { return luaApiBrowserWindow()->isShowing(); }, 2000);
        return *luaApiBrowserWindow();
    }
    // Follows the window pointer without a check, so open() has to come first. The same holds for
    // the helpers built on it.
    LuaApiBrowserComponent& api() { return luaApiBrowserWindow()->tabs().apiBrowser(); }
    // Headings count as rows here, so an index into this list is also a row of the member list.
    // With no content model, as for a module the registry does not hold, the result is empty.
    Rows memberRows() {
        Rows names;
        if (api().contentModel() != nullptr)
            for (const auto& row : api().contentModel()->rows()) names.push_back(row.name);
        return names;
    }
    std::string help() { return api().helpView().getText().toStdString(); }
    // Goes through showPage as any caller would and then reads the help view. An empty member name
    // asks for the page of the module itself.
    std::string pageText(const std::string& module, const std::string& member) {
        const ApiDocPage page(module, member);
        luaApiBrowserWindow()->showPage(page);
        return help();
    }
    // Returns -1 for a module that has no row, which some tests expect; the others assert a row of
    // at least 0 before they click.
    int moduleRow(const std::string& name) {
        const auto& names = api().moduleModel().moduleNames();
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    // A click in the middle of a row, scrolled into view first.
    void clickRow(juce::ListBox& list, int row) {
        list.scrollToEnsureRowIsOnscreen(row);
        runLoopFor(20);
        // The position is relative to the list component and so depends on the scroll offset. It
        // has to be read after the scrolling above has taken effect.
        const juce::Rectangle<int> bounds = list.getRowPosition(row, true);
        click(list, static_cast<float>(bounds.getCentreX()), static_cast<float>(bounds.getCentreY()));
    }
    // The window manager activates the window a little after it shows and may move the focus meanwhile.
    void waitForFocus() {
        juce::ComponentPeer* peer = luaApiBrowserWindow()->getPeer();
        // An ASSERT leaves only the function it stands in, and that function must return void.
        // After a failure here the calling test still goes on.
        ASSERT_NE(peer, nullptr);
        runLoopUntil([peer] { return peer->isFocused(); }, 2000);
        runLoopFor(200);
    }
    // A key for the browser window's focused component, as its peer gets it from the window system.
    void browserKey(const juce::KeyPress& keyPress) {
        juce::ComponentPeer* peer = luaApiBrowserWindow()->getPeer();
        ASSERT_NE(peer, nullptr);
        runLoopUntil([peer] { return peer->isFocused(); }, 2000);
        // JUCE keeps the modifier state in a global. It is set for the length of the key so that
        // code asking for the live state sees Ctrl held, and cleared afterwards so that later
        // clicks and keys do not count as modified.
        juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
        peer->handleKeyPress(keyPress);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        runLoopFor(10);
    }
    // A key for the search box's editor, which gets the focus back first if the window manager took it.
    void searchKey(const juce::KeyPress& keyPress) {
        SearchBox& box = luaApiBrowserWindow()->searchBox();
        // A hidden box is left alone, so that a key sent after the search has closed does not pull
        // the focus to it.
        if (box.isVisible() && !box.editor().hasKeyboardFocus(false)) box.editor().grabKeyboardFocus();
        browserKey(keyPress);
    }
    void typeSearch(const std::string& text) {
        // The cast through unsigned char keeps a character above 127 from turning into a negative
        // key code.
        for (char c : text) searchKey(juce::KeyPress(static_cast<unsigned char>(c), 0, static_cast<unsigned char>(c)));
        runLoopFor(20);
    }
    void openSearch() {
        // The focus has to settle first, because the key travels through the peer to the focused
        // component. JUCE's command modifier is Ctrl except on macOS, where it is Cmd.
        waitForFocus();
        browserKey(juce::KeyPress('f', juce::ModifierKeys::commandModifier, 0));
        ASSERT_TRUE(luaApiBrowserWindow()->searchBox().isVisible());
    }

    // Members are destroyed after TearDown has run, so this look and feel outlives the browser
    // window that paints with it.
    testsupport::AppLookAndFeelScope lookAndFeel;
};

TEST_F(LuaApiBrowserTest, MemberRowsFollowTheRegistryByKindAndName) {
    open();
    api().showModule("apitest");
    EXPECT_EQ(memberRows(), (Rows{"Description", "Functions", "describe", "now", "Properties", "settings",
                                  "Variables", "answer", "Constants", "shade"}));
    const LuaModuleContentModel& model = *api().contentModel();
    // One kind for each row above: 0 is a heading, 1 the description, 2 a function, 3 a property
    // set, 4 a variable and 5 an enum. Three headings follow the first one, at rows 4, 6 and 8,
    // which puts "shade" at row 9.
    const std::vector<int> kinds = {1, 0, 2, 2, 0, 3, 0, 4, 0, 5};
    for (size_t r = 0; r < kinds.size(); ++r) EXPECT_EQ(model.rows()[r].kind, kinds[r]) << r;
    EXPECT_EQ(model.rowOfMember("shade"), 9);
    EXPECT_EQ(model.rowOfMember("__index"), -1) << "functions beginning with \"__\" have no row";
    EXPECT_EQ(model.rowOfMember("Functions"), -1) << "headings are no members";
    // Showing a module selects its description, row 0, so the help view never keeps the page of
    // the module before.
    EXPECT_EQ(api().memberList().getSelectedRow(), 0);

    api().showModule("apitestempty");
    EXPECT_EQ(memberRows(), Rows{"Description"});
    // Its one function gets no row, but the heading stays, since it depends on the module having
    // functions at all. The empty module above has no heading.
    api().showModule("apitesthidden");
    EXPECT_EQ(memberRows(), (Rows{"Description", "Functions"}));
    EXPECT_EQ(help(), "veltra.apitesthidden\n\nOnly hidden functions.");
}

TEST_F(LuaApiBrowserTest, HelpPagesMatchTheirGoldenTexts) {
    open();
    EXPECT_EQ(pageText("apitest", ""), "veltra.apitest\n\nFirst paragraph.\n\nSecond paragraph.");
    // "describe" takes a node first, so the page gives a second form in which that node moves in
    // front of the colon and leaves the argument list.
    EXPECT_EQ(pageText("apitest", "describe"),
              "veltra.apitest.describe\n\n"
              "  text = veltra.apitest.describe(node, depth)\n\n  text = node:describe(depth)"
              "\n\nDescribes a node.\n\nMore.\n"
              "\nParameters:\n"
              "\n \xe2\x80\xa2 node node\n    The node\n"
              "\n \xe2\x80\xa2 integer depth\n    How deep\n"
              "\nReturns:\n"
              "\n \xe2\x80\xa2 string text\n    The text\n");
    // Setting a long text can leave the caret at its end and scroll the view there.
    EXPECT_EQ(api().helpView().getCaretPosition(), 0) << "the page shows from its top";
    EXPECT_EQ(pageText("apitest", "now"), "veltra.apitest.now\n\n  veltra.apitest.now()\n\nThe time.\n");
    // Each member shows its type, its access and, where one exists, its default. A string default
    // is quoted, a number is not.
    EXPECT_EQ(pageText("apitest", "settings"),
              "veltra.apitest.settings\n\nSettings of a test.\n\nMembers:\n"
              "\n \xe2\x80\xa2 integer count (writable)\n    How many\n    default: 3\n"
              "\n \xe2\x80\xa2 string label (read-only, bindable)\n    The label\n    default: \"hi\"\n"
              "\n \xe2\x80\xa2 float[] values (writable)\n    Some values\n");
    EXPECT_EQ(pageText("apitest", "answer"), "veltra.apitest.answer\n\nThe answer.\n\nForty-two.");
    EXPECT_EQ(pageText("apitest", "shade"),
              "veltra.apitest.shade\n\nShades.\n\nValues:\n \xe2\x80\xa2 dark = 1\n \xe2\x80\xa2 light = -2\n");

    // A member without a row shows the module's description.
    EXPECT_EQ(pageText("apitest", "__index"), "veltra.apitest\n\nFirst paragraph.\n\nSecond paragraph.");
    EXPECT_EQ(api().memberList().getSelectedRow(), 0);
    // A heading row writes nothing.
    api().memberList().selectRow(1);
    // Row 1 is the "Functions" heading. Selecting it empties the view, which held the module's
    // description a moment ago.
    EXPECT_EQ(help(), "");
}

TEST_F(LuaApiBrowserTest, TheVeltraModuleIsNotQualifiedTwice) {
    open();
    const std::string modulePage = pageText("veltra", "");
    // rfind with position 0 can only match at the start, so this is a test for a prefix. A second
    // qualifier, "veltra.veltra", would fail it.
    EXPECT_EQ(modulePage.rfind("veltra\n\n", 0), 0u) << modulePage;
    // The enum is taken from the registry instead of being named here, so the test does not depend
    // on a certain one. The ASSERT is needed because front() on an empty vector is undefined.
    const std::vector<std::string> enums = LuaApiRegistry::instance().enumNames("veltra");
    ASSERT_FALSE(enums.empty());
    const std::string memberPage = pageText("veltra", enums.front());
    EXPECT_EQ(memberPage.rfind("veltra." + enums.front() + "\n\n", 0), 0u) << memberPage;
    EXPECT_NE(memberPage.find("Values:\n"), std::string::npos);
}

TEST_F(LuaApiBrowserTest, TooltipsGiveNameSignatureAndFirstParagraph) {
    open();
    LuaModuleListModel& modules = api().moduleModel();
    const int row = moduleRow("apitest");
    ASSERT_GE(row, 0);
    // The tooltip stops at the first blank line, so "Second paragraph." is not in it.
    EXPECT_EQ(modules.getTooltipForRow(row), "apitest\nFirst paragraph.");
    EXPECT_EQ(modules.getTooltipForRow(row), "apitest\nFirst paragraph.") << "asked again, from the cache";
    // The row count is one past the last row; asking for it gives an empty text.
    EXPECT_EQ(modules.getTooltipForRow(modules.getNumRows()), "");

    api().showModule("apitest");
    LuaModuleContentModel& members = *api().contentModel();
    // Row 2 is "describe": both call forms and the first paragraph, without "More." and the
    // parameter list. Row 7 is "answer", which has no signature, and row 0, the description, has
    // no tooltip.
    EXPECT_EQ(members.getTooltipForRow(2), "  text = veltra.apitest.describe(node, depth)\n\n"
                                           "  text = node:describe(depth)\n\nDescribes a node.");
    EXPECT_EQ(members.getTooltipForRow(7), "The answer.");
    EXPECT_EQ(members.getTooltipForRow(0), "");
    EXPECT_EQ(members.getTooltipForRow(members.getNumRows()), "");
}

TEST_F(LuaApiBrowserTest, ModuleListHidesTheBenchmarkModules) {
    open();
    const auto& names = api().moduleModel().moduleNames();
    // Sorted by plain string comparison, which puts capitals before small letters.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(moduleRow("benchmark"), -1);
    EXPECT_EQ(moduleRow("geometryexporter"), -1);
    EXPECT_GE(moduleRow("veltra"), 0);
    EXPECT_GE(moduleRow("apitestempty"), 0);
}

TEST_F(LuaApiBrowserTest, SearchIndexHoldsEveryMemberAndTheBrowsableTypes) {
    LuaApiBrowserWindow& window = open();
    // The texts are sorted because the order in which the index returns its hits is not what these
    // checks are about.
    const auto displayTexts = [&window](const std::string& query) {
        Rows texts;
        for (const auto& entry : window.searchIndex().find(query)) texts.push_back(entry->displayText());
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    EXPECT_EQ(displayTexts("describe"), Rows{"describe [veltra.apitest.describe]"});
    // Other modules may have a "__gc" too, so this looks for one entry among the hits where the
    // checks around it compare the whole list.
    const Rows hidden = displayTexts("__gc");
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "__gc [veltra.apitesthidden.__gc]"), hidden.end())
        << "\"__\" functions are found";
    EXPECT_EQ(displayTexts("shade"), Rows{"shade [veltra.apitest.shade]"});
    // Node and graph types are found by their readable name, and the brackets show the constant
    // behind it.
    EXPECT_EQ(displayTexts("Marble texture"), Rows{"Marble texture [veltra.NT_TEX_MARBLE]"});
    EXPECT_EQ(displayTexts("Scene geometry"), Rows{"Scene geometry [veltra.GT_GEOMETRYARCHIVE]"});
    for (const std::string& text : displayTexts("Project settings"))
        EXPECT_EQ(text.find("GT_PROJECT_SETTINGS"), std::string::npos) << "internal graph types are not searched";
    // The module list hides "benchmark", but each of its functions has to be reachable through the
    // search.
    const std::vector<std::string> benchmark = LuaApiRegistry::instance().functionNames("benchmark");
    for (const std::string& name : benchmark) EXPECT_FALSE(window.searchIndex().find(name).empty()) << name;

    const auto entries = window.searchIndex().find("describe");
    ASSERT_EQ(entries.size(), 1u);
    // The index hands out entries through a common base type; the cast reaches the page that
    // activating the entry will show.
    const auto* entry = dynamic_cast<BrowserSearchIndexEntry*>(entries.front().get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page().moduleName, "apitest");
    EXPECT_EQ(entry->page().memberName, "describe");
    // The other tab is brought to the front first, otherwise the tab check after activate() would
    // hold even if activate() changed nothing.
    window.tabs().setCurrentTabIndex(LuaApiTabComponent::kItemsTab);
    entries.front()->activate();
    EXPECT_EQ(window.tabs().getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    EXPECT_EQ(api().memberList().getSelectedRow(), 2);
}

TEST_F(LuaApiBrowserTest, PagesChooseTheirTab) {
    LuaApiBrowserWindow& window = open();
    LuaApiTabComponent& tabs = window.tabs();
    const ApiDocPage node(NT_TEX_MARBLE);
    window.showPage(node);
    EXPECT_EQ(tabs.getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    NodeItemBrowser& items = tabs.itemBrowser();
    EXPECT_EQ(items.list().getSelectedRow(), items.model().rowOfNodeType(NT_TEX_MARBLE));
    // If the type had no row, both sides of the check above could be -1 and still agree. This
    // rules that out.
    EXPECT_GT(items.list().getSelectedRow(), 0);

    window.showPage(ApiDocPage("apitest", "shade"));
    EXPECT_EQ(tabs.getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    // The browser was opened without a page and no module row was clicked, so nothing is selected
    // there. Showing a page from code fills the member list only.
    EXPECT_EQ(api().moduleList().getSelectedRow(), -1) << "the module list keeps its own selection";

    window.showPage(ApiDocPage(GT_GEOMETRYARCHIVE));
    EXPECT_EQ(tabs.getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    EXPECT_EQ(items.list().getSelectedRow(), items.model().rowOfGraphType(GT_GEOMETRYARCHIVE));

    // A module the registry does not hold: the "Lua API" tab with an empty member list and help view.
    window.showPage(ApiDocPage("nosuchmodule", "nothing"));
    // Both views have to be emptied: before this call the member list held the rows of "apitest"
    // and the help view the page of "shade".
    EXPECT_EQ(tabs.getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    EXPECT_TRUE(memberRows().empty());
    EXPECT_EQ(help(), "");
}

TEST_F(LuaApiBrowserTest, ShowsOnceHidesOnCloseAndCentresOnItsParent) {
    juce::Component parent;
    show(parent, 300, 200);
    // In the middle of the screen, where the browser fits around it.
    parent.getTopLevelComponent()->setTopLeftPosition(810, 440);
    // The window manager moves the window in its own time, so the test waits, with 10 pixels of
    // slack. The parent's centre is then near 960, 540 (810 + 150, 440 + 100), and a browser of
    // 1200 by 600 around it spans 360 to 1560 across and 240 to 840 down.
    runLoopUntil([&parent] { return parent.getScreenBounds().getX() >= 800; }, 2000);
    // The result tells whether this call made the window visible: true here and after a close,
    // false while it is already showing.
    EXPECT_TRUE(showLuaApiBrowser(&parent, nullptr));
    LuaApiBrowserWindow* window = luaApiBrowserWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Lua API browser");
    EXPECT_EQ(window->getWidth(), 1200);
    EXPECT_EQ(window->getHeight(), 600);
    // The window manager's frame may move the client area a little.
    EXPECT_LT(window->getScreenBounds().getCentre().getDistanceFrom(parent.getScreenBounds().getCentre()), 30);
    juce::ComponentBoundsConstrainer* limits = window->getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->getMinimumWidth(), 800);
    EXPECT_EQ(limits->getMinimumHeight(), 400);
    EXPECT_EQ(limits->getMaximumWidth(), 20000);
    EXPECT_EQ(limits->getMaximumHeight(), 20000);
    EXPECT_FALSE(showLuaApiBrowser(&parent, nullptr)) << "already visible";

    runLoopUntil([window] { return window->getPeer() != nullptr; }, 2000);
    // Goes through the peer, the way a click on the window's close button arrives, and not through
    // hideLuaApiBrowser().
    window->getPeer()->handleUserClosingWindow();  // the window manager's close button
    runLoopFor(20);
    EXPECT_EQ(luaApiBrowserWindow(), window) << "closing hides, it does not delete";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(showLuaApiBrowser(&parent, nullptr));
    EXPECT_EQ(luaApiBrowserWindow(), window);

    hideLuaApiBrowser();
    EXPECT_FALSE(window->isVisible());
    // This deletes the window, so the local pointer must not be used from here on; only
    // luaApiBrowserWindow() tells the state.
    closeLuaApiBrowser();
    EXPECT_EQ(luaApiBrowserWindow(), nullptr);
    // Both calls have to do nothing when there is no window. TearDown relies on it, as it closes
    // once more after this test.
    hideLuaApiBrowser();
    closeLuaApiBrowser();
}

TEST_F(LuaApiBrowserTest, ClicksOnModuleAndFunctionRowsShowTheirPages) {
    LuaApiBrowserWindow& window = open();
    const int row = moduleRow("apitest");
    ASSERT_GE(row, 0);
    clickRow(api().moduleList(), row);
    EXPECT_EQ(api().moduleList().getSelectedRow(), row);
    EXPECT_EQ(help().rfind("veltra.apitest\n\n", 0), 0u) << help();
    // Row 2 is the first function: row 0 is the description and row 1 the heading.
    clickRow(api().memberList(), 2);
    EXPECT_EQ(api().memberList().getSelectedRow(), 2);
    EXPECT_EQ(help().rfind("veltra.apitest.describe\n\n  text = veltra.apitest.describe(node, depth)", 0), 0u)
        << help();

    const int veltra = moduleRow("veltra");
    ASSERT_GE(veltra, 0);
    // A second module replaces the content model, so the next click on row 2 has to reach the new
    // module's member and not "describe".
    clickRow(api().moduleList(), veltra);
    EXPECT_EQ(help().rfind("veltra\n\n", 0), 0u) << help();
    // Rows 0 and 1 are the description and a heading, so at least three rows are needed before
    // there is a member to click.
    ASSERT_GE(memberRows().size(), 3u);
    clickRow(api().memberList(), 2);
    EXPECT_EQ(help().rfind("veltra." + memberRows()[2] + "\n\n", 0), 0u) << help();
    EXPECT_TRUE(screenshotOf(window).existsAsFile());
}

// Every row of a list painted as the list paints it, at its row width: the texts that had to be cut.
juce::String textsCutInRows(juce::ListBox& list) {
    // The look and feel collects each text it has to shorten while painting. Clearing the
    // collection first limits the result to this list, and an empty string means that nothing was
    // cut.
    AppLookAndFeel& look = getAppLookAndFeel();
    look.clearCutTexts();
    juce::ListBoxModel* model = list.getModel();
    if (model == nullptr) return {};
    // The width is the one left for rows, without a visible scroll bar. The image is made at least
    // 1 by 1, since a list not laid out yet can report 0.
    const int width = list.getVisibleRowWidth(), height = list.getRowHeight();
    juce::Image image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), true);
    for (int row = 0; row < model->getNumRows(); ++row) {
        // A new context for each row, so that a clip, font or colour set by one row does not carry
        // over to the next. The pixels are never looked at, so the rows may paint over each other.
        juce::Graphics g(image);
        model->paintListBoxItem(row, g, width, height, false);
    }
    return look.cutTexts().joinIntoString(", ");
}

// Both tabs as shown, and every row of the module list, of each module's member list and of the item list: no
// tab, row, label or button text of the browser is cut.
TEST_F(LuaApiBrowserTest, NoTabOrRowCutsAText) {
    LuaApiBrowserWindow& window = open();
    EXPECT_EQ(textsCutInRows(api().moduleList()), "") << "modules";
    // A copy of the names, so the loop does not lean on the model's own list while it changes the
    // selection.
    const std::vector<std::string> modules = api().moduleModel().moduleNames();
    for (size_t row = 0; row < modules.size(); ++row) {
        // Selecting the row loads the module's members, so the member list painted next belongs to
        // this module.
        api().moduleList().selectRow(static_cast<int>(row));
        EXPECT_EQ(textsCutInRows(api().memberList()), "") << modules[row];
    }
    // The loop leaves the last module selected. These clicks bring up a member page with the lists
    // and the help view filled, so that painting the whole window has real text in every part.
    clickRow(api().moduleList(), moduleRow("veltra"));
    clickRow(api().memberList(), 2);
    ASSERT_EQ(window.tabs().getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    EXPECT_EQ(testsupport::textsCutWhenPainted(window), "") << "Lua API";
    screenshotOf(window, "lua-api");

    window.showPage(ApiDocPage(NT_TEX_MARBLE));
    runLoopFor(50);
    ASSERT_EQ(window.tabs().getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    EXPECT_EQ(textsCutInRows(window.tabs().itemBrowser().list()), "") << "items";
    EXPECT_EQ(testsupport::textsCutWhenPainted(window), "") << "items";
    screenshotOf(window, "items");
}

TEST_F(LuaApiBrowserTest, CtrlFSearchesMembersOfHiddenModulesAndTypes) {
    LuaApiBrowserWindow& window = open();
    openSearch();
    SearchBox& box = window.searchBox();
    EXPECT_EQ(box.getWidth(), 400);
    EXPECT_EQ(box.getHeight(), 200);
    // The box lies over the tabs in the middle of the content. The tabs are disabled while it is
    // open and have to be enabled again on every way out of the search.
    EXPECT_EQ(box.getBounds().getCentre(), window.getContentComponent()->getLocalBounds().getCentre());
    EXPECT_FALSE(window.tabs().isEnabled());
    EXPECT_TRUE(box.editor().hasKeyboardFocus(false));

    // A member of "benchmark", which the module list does not show.
    const std::vector<std::string> benchmark = LuaApiRegistry::instance().functionNames("benchmark");
    // Checked first, so that a missing function is reported here and not as a search without hits.
    ASSERT_TRUE(std::find(benchmark.begin(), benchmark.end(), "uploadSupported") != benchmark.end());
    typeSearch("uploadSupported");
    ASSERT_EQ(box.model().rows().size(), 1u);
    // Return without choosing a row takes the single hit, shows its page and closes the box.
    searchKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(window.tabs().isEnabled());
    EXPECT_EQ(window.tabs().getCurrentTabIndex(), LuaApiTabComponent::kLuaApiTab);
    ASSERT_NE(api().contentModel(), nullptr);
    // The content model can hold a module that the module list has no row for, so the page does
    // not depend on a selection there.
    EXPECT_EQ(api().contentModel()->moduleName(), "benchmark");
    EXPECT_EQ(memberRows()[static_cast<size_t>(api().memberList().getSelectedRow())], "uploadSupported");

    // A node type's default name switches to "Items".
    openSearch();
    // The box has to open empty again: with the earlier query still in it, this text would be
    // added to "uploadSupported" and find nothing.
    typeSearch("Marble texture");
    ASSERT_FALSE(box.model().rows().empty());
    searchKey(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(window.tabs().getCurrentTabIndex(), LuaApiTabComponent::kItemsTab);
    NodeItemBrowser& items = window.tabs().itemBrowser();
    EXPECT_EQ(items.list().getSelectedRow(), items.model().rowOfNodeType(NT_TEX_MARBLE));
    EXPECT_TRUE(window.tabs().isEnabled());
}

TEST_F(LuaApiBrowserTest, ClosingDuringASearchLeavesItForTheNextShow) {
    LuaApiBrowserWindow& window = open();
    // Ctrl+F reaches the window past the focused help view.
    waitForFocus();
    // The click gives the focus to the help view, a text component that handles keys itself. The
    // Ctrl+F that follows must still get through to the window.
    click(api().helpView(), 40, 40);
    ASSERT_TRUE(api().helpView().hasKeyboardFocus(false));
    openSearch();
    typeSearch("desc");
    EXPECT_TRUE(screenshotOf(window, "search").existsAsFile());
    // The window is closed with the search open, without Return or a chosen hit, so the box has
    // had no chance to close itself.
    window.getPeer()->handleUserClosingWindow();
    runLoopFor(20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(showLuaApiBrowser(nullptr, nullptr));
    runLoopFor(20);
    // The window object survived the close, so its state has to be put back: the box hidden, the
    // tabs enabled and the "desc" typed earlier gone. Tabs left disabled would make the reopened
    // browser unusable.
    EXPECT_FALSE(window.searchBox().isVisible());
    EXPECT_TRUE(window.tabs().isEnabled());
    EXPECT_TRUE(window.searchBox().editor().isEmpty());
}

}  // namespace
}  // namespace prefs_test
