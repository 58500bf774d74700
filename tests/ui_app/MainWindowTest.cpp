// The main window over the sample scene: its title, menu bar and default layout above the status bar; the menus
// built from the layouts folder, the script list and the recent projects; a failing script's alert; the search box;
// file drops; closing during a script run; the script editor; the keyboard focus and the quiet start.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "app/ApplicationProjectManager.h"
#include "app/ConsoleScriptListener.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "apptestsupport/ScriptedScriptManager.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/Node.h"
#include "testsupport/LogCapture.h"
#include "scripting/LuaApiBrowserWindow.h"
#include "scripting/LuaScriptingComponent.h"
#include "scripting/LuaScriptingWindow.h"
#include "uiapp/DesktopAppServiceFactory.h"
#include "uiapp/VeltraMainComponent.h"
#include "widgets/SearchBox.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/StatusBarView.h"
#include "workspace/WorkPaneModule.h"

namespace windowtest {

namespace {

// Opens the real main window on a fixture and drives it by menu ids, key presses, file drops and
// the close button, then checks titles, bounds, menus and the messages a recording presenter
// collected. Menus are flattened into plain entries so that they can be searched and compared.
// Script managers written for the tests stand in for the application's own: their hooks run in the
// middle of a script run, which is where the window's disabled state can be seen. Such a manager
// is installed before the window opens and taken out after it closes. Effects that arrive by
// message need the loop to run first.
struct Entry {
    int id;
    std::string text;
    bool enabled;
    bool separator;
    std::string keys;
};

// Reads one menu level and does not go down into submenus, so the recent projects submenu has to
// be found and passed in by itself. Separators are kept, which lets a test check the grouping as
// well.
std::vector<Entry> entriesOf(const juce::PopupMenu& menu) {
    std::vector<Entry> entries;
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next()) {
        const juce::PopupMenu::Item& item = it.getItem();
        entries.push_back({item.itemID, item.text.toStdString(), item.isEnabled, item.isSeparator,
                           item.shortcutKeyDescription.toStdString()});
    }
    return entries;
}

// The result points into the given vector, so the vector must outlive it and stay unchanged.
// Separators are passed over whatever their id, and an id that is not in the menu gives null,
// which tests use to show that an entry is absent.
const Entry* findEntry(const std::vector<Entry>& entries, int id) {
    for (const Entry& e : entries)
        if (e.id == id && !e.separator) return &e;
    return nullptr;
}

// A script list of built-in and user entries.
class ListedScripts : public apptestsupport::ScriptedScriptManager {
public:
    uint64_t builtins = 0;
    // Called from inside runUserScript, so it sees the window as it is during the run. Left empty,
    // the run just records its index.
    std::function<void()> duringRun;
    uint64_t builtinScriptCount() const override { return builtins; }
    // The error text is filled in on success too; the return value alone tells the caller whether
    // the run failed.
    bool runUserScript(size_t index, LuaScriptListener*, std::string& error) override {
        runIndexes.push_back(index);
        if (duringRun) duringRun();
        error = "the script failed";
        return succeeds;
    }
    std::vector<size_t> runIndexes;
};

// Sets a string array attribute and brings the node up to date. The pointer list borrows its
// characters from the values, which the caller keeps alive through the call.
void setStrings(Node& node, AttributeId id, const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    for (const std::string& v : values) texts.push_back(v.c_str());
    Attribute& attribute = node.attributes().attribute(id);
    attribute.setStringArray(
        RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(texts.data(), texts.size())));
    // The evaluation comes after the new value is set and marked, so that it works on the new
    // strings.
    node.attributes().markDirty(attribute.changed());
    node.evaluate(true, true);
}

}  // namespace

TEST_F(WindowTest, TitleMenuBarAndDefaultLayout) {
    openWindow();
    EXPECT_EQ(window->getName().toStdString(), sampleScene() + " - " + applicationDisplayName());
    EXPECT_EQ(window->getMenuBarNames().joinIntoString(",").toStdString(), "File,Edit,Script,Module,Windows,Help");
    ASSERT_NE(window->getMenuBarComponent(), nullptr);

    VeltraMainComponent& content = window->mainComponent();
    ProjectWorkspaceComponent* workspace = content.workspace();
    ASSERT_NE(workspace, nullptr);
    std::vector<juce::Rectangle<int>> panes;
    for (int32_t id : {77, 78, 79, 80}) {
        WorkPaneModule* module = workspace->findModule(id);
        ASSERT_NE(module, nullptr) << id;
        // Panes may sit in different parents, so their bounds are brought into the content's
        // coordinates before they are compared with it and with one another.
        const juce::Rectangle<int> bounds = content.getLocalArea(module, module->getLocalBounds());
        EXPECT_FALSE(bounds.isEmpty()) << id;
        EXPECT_TRUE(content.getLocalBounds().contains(bounds)) << id;
        // Each pane is checked against those before it, which covers every pair once: 0 + 1 + 2 +
        // 3 = 6 checks for four panes.
        for (const auto& other : panes) EXPECT_FALSE(other.intersects(bounds)) << id;
        panes.push_back(bounds);
    }
    const StatusBarView& bar = content.statusBar();
    EXPECT_EQ(bar.getHeight(), 20);
    // Together with the next check this leaves no gap and no overlap: in a content 600 high the
    // bar covers 580 to 600 and the workspace ends at 580.
    EXPECT_EQ(bar.getBottom(), content.getHeight());
    EXPECT_EQ(workspace->getBottom(), bar.getY());
    shot("window");
}

TEST_F(WindowTest, MenusFromLayoutsScriptsAndRecentProjects) {
    Node* preferences = veltraApp.localPreferences();
    ASSERT_NE(preferences, nullptr);
    const std::filesystem::path layouts = files / "layouts";
    std::filesystem::create_directories(layouts);
    // Written out of order and with mixed case: the menu is expected to list "A" as 50000 and "b"
    // as 50001, without their extension, and to give "c.txt" no id.
    for (const char* name : {"b.vll", "A.vll", "c.txt"}) std::ofstream(layouts / name) << "<workspace/>";
    preferences->setAttributeValue(A_WORKSPACE_LAYOUTS_DIR, layouts.string());
    std::vector<std::string> recent;
    for (const char* name : {"one.vls", "two.vls", "three.vls"}) {
        recent.push_back((files / name).string());
        std::ofstream(files / name) << "x";
    }
    setStrings(*preferences, A_RECENT_PROJECT_FILES, recent);

    auto scripts = std::make_unique<ListedScripts>();
    // The first five of the seven entries count as built-in. Ids are a base plus the index in the
    // whole list, so entries 0 to 4 become 30000 to 30004 and entries 5 and 6 become 40005 and
    // 40006, not 40000 and 40001.
    scripts->builtins = 5;
    for (int i = 0; i < 7; ++i) {
        ScriptEntry entry;
        entry.name = "script " + std::to_string(i);
        scripts->entries.push_back(entry);
    }
    // The application holds a plain pointer to the script manager. The old one is remembered here
    // because the replacement dies with this test.
    ScriptManager* startupScripts = veltraApp.scriptManager;
    veltraApp.scriptManager = scripts.get();
    // A command with two keys.
    ShortcutMapping twoKeys{16, {KeyPress('Z', KeyPress::kCtrl), KeyPress(KeyPress::kF1 + 1)}};
    ASSERT_TRUE(router->setMapping(twoKeys));
    openWindow();

    // Menu indexes follow the menu bar's order from 0, so "Windows" is 4, "Script" 2, "Edit" 1 and
    // "File" 0.
    const std::vector<Entry> windows = entriesOf(window->getMenuForIndex(4, "Windows"));
    ASSERT_NE(findEntry(windows, 50000), nullptr);
    EXPECT_EQ(findEntry(windows, 50000)->text, "A");
    ASSERT_NE(findEntry(windows, 50001), nullptr);
    EXPECT_EQ(findEntry(windows, 50001)->text, "b");
    EXPECT_EQ(findEntry(windows, 50002), nullptr) << "c.txt is no layout";
    ASSERT_NE(findEntry(windows, 91), nullptr);
    EXPECT_EQ(findEntry(windows, 91)->text, veltraApp.moduleRegistry().findCommandInfo(91)->menuLabel);
    EXPECT_FALSE(findEntry(windows, 91)->enabled) << "the default layout holds an inspector";

    const std::vector<Entry> script = entriesOf(window->getMenuForIndex(2, "Script"));
    std::vector<int> ids;
    // Separators are written as -1, so a single comparison covers the ids, their order and the
    // grouping.
    for (const Entry& e : script) ids.push_back(e.separator ? -1 : e.id);
    const std::vector<int> expected = {18, 20, 19, -1, 107, -1, 30000, 30001, 30002, 30003, 30004, -1, 40005, 40006};
    EXPECT_EQ(ids, expected);
    EXPECT_FALSE(findEntry(script, 107)->enabled) << "nothing ran yet";

    const juce::PopupMenu* recentMenu = nullptr;
    // Kept in a variable because recentMenu points to a submenu owned by one of its items; a
    // temporary menu would take the submenu with it.
    juce::PopupMenu fileMenu = window->getMenuForIndex(0, "File");
    juce::PopupMenu::MenuItemIterator walk(fileMenu);
    while (walk.next())
        if (walk.getItem().text == "Recent projects") recentMenu = walk.getItem().subMenu.get();
    ASSERT_NE(recentMenu, nullptr);
    const std::vector<Entry> recentEntries = entriesOf(*recentMenu);
    ASSERT_EQ(recentEntries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Ids count up from 20000 in the order of the preference, so "two.vls" is 20001.
        EXPECT_EQ(recentEntries[size_t(i)].id, 20000 + i);
        EXPECT_EQ(recentEntries[size_t(i)].text, recent[size_t(i)]);
    }

    const std::vector<Entry> edit = entriesOf(window->getMenuForIndex(1, "Edit"));
    const Entry* undo = findEntry(edit, 16);
    ASSERT_NE(undo, nullptr);
    // Both keys appear in one description, in mapping order and joined by a comma.
    EXPECT_EQ(undo->keys, KeyPress('Z', KeyPress::kCtrl).textDescription() + ", " +
                              KeyPress(KeyPress::kF1 + 1).textDescription());

    testsupport::LogCapture log;
    // The last menu, "Help", has index 5, so 6 is the first index past the end: it gives an empty
    // menu and a log line.
    EXPECT_EQ(window->getMenuForIndex(6, "").getNumItems(), 0);
    EXPECT_TRUE(log.contains("Invalid menu index provided 6"));
    // A layout index past the list is logged; a file that is no layout is refused with its message.
    window->menuItemSelected(50002, 4);
    // Two layouts were listed, so 50002 means index 2, one past the last.
    EXPECT_TRUE(log.contains("Invalid workspace layout file index"));
    // "A.vll" is listed for its extension; its content is judged when it is chosen, and an empty
    // workspace element is refused.
    window->menuItemSelected(50000, 4);
    ASSERT_FALSE(app.presenter.shown.empty());
    EXPECT_EQ(app.presenter.shown.back().title + ": " + app.presenter.shown.back().text,
              "Invalid layout file: Failed to parse layout file.");
    EXPECT_NE(window->mainComponent().workspace()->findModule(80), nullptr) << "the layout stays";

    // A chosen script entry runs that entry; then the repeat entry is enabled.
    window->menuItemSelected(40006, 2);
    // 40006 less its base 40000 gives 6, the index in the whole list, although the entry is the
    // second of the user scripts.
    EXPECT_EQ(scripts->runIndexes, std::vector<size_t>{6});
    const std::vector<Entry> after = entriesOf(window->getMenuForIndex(2, "Script"));
    EXPECT_TRUE(findEntry(after, 107)->enabled);
    // The window closes while the test's manager is still installed. The old pointer then goes
    // back before the manager is destroyed at the end of the scope.
    closeWindow();
    veltraApp.scriptManager = startupScripts;
}

TEST_F(WindowTest, ClosingIsIgnoredWhileAMenuScriptRuns) {
    auto scripts = std::make_unique<ListedScripts>();
    scripts->entries.resize(1);
    scripts->entries[0].name = "long";
    ScriptManager* startupScripts = veltraApp.scriptManager;
    veltraApp.scriptManager = scripts.get();
    openWindow();
    // A modified project would ask before closing: the question must not come while the script runs.
    bool enabledDuringRun = true;
    size_t questionsBefore = 0;
    scripts->duringRun = [&] {
        enabledDuringRun = window->isWorkspaceEnabled();
        // Counted inside the run, right before the close button, so the later comparison shows
        // what the close attempt added and nothing from the start-up.
        questionsBefore = app.presenter.shown.size();
        window->closeButtonPressed();
        EXPECT_TRUE(window->mainComponent().statusBar().isEnabled());
    };
    // Turns null if the window is deleted, so the test can tell that it survived without touching
    // a dead object.
    juce::Component::SafePointer<VeltraMainWindow> alive(window);
    window->menuItemSelected(30000, 2);
    // The flag started as true, so this also fails if the hook was never called.
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_EQ(app.presenter.shown.size(), questionsBefore);
    EXPECT_NE(alive.getComponent(), nullptr);
    EXPECT_TRUE(window->isWorkspaceEnabled()) << "enabled again after the run";
    EXPECT_EQ(window->lastScriptIndex(), 0);
    closeWindow();
    veltraApp.scriptManager = startupScripts;
}

TEST_F(WindowTest, AFailingMenuScriptShowsItsErrorThenTheWindowIsEnabledAgain) {
    auto scripts = std::make_unique<ListedScripts>();
    scripts->entries.resize(1);
    scripts->entries[0].name = "failing";
    // Makes the run return false, and its error text then goes into the alert.
    scripts->succeeds = false;
    ScriptManager* startupScripts = veltraApp.scriptManager;
    veltraApp.scriptManager = scripts.get();
    openWindow();
    juce::String title;
    bool information = false;
    // The alert comes up once the run returned; it is answered from its own loop.
    scripts->duringRun = [&] {
        // The hook runs before the alert exists, so the answer is posted and waits for a message
        // loop. The captured locals stay valid because menuItemSelected comes back after the alert
        // has been answered.
        juce::MessageManager::callAsync([&] {
            juce::AlertWindow* alert = nullptr;
            // A failed assertion leaves this inner function alone, so the lines below never use a
            // null alert.
            ASSERT_TRUE(runLoopUntil([&] {
                alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                return alert != nullptr && alert->isShowing();
            }, 5000));
            runLoopFor(50);
            // Name and type are copied out before the click, since the alert may be gone once its
            // loop ends.
            title = alert->getName();
            information = alert->getAlertType() == juce::MessageBoxIconType::InfoIcon;
            EXPECT_FALSE(window->isWorkspaceEnabled()) << "disabled until the error is read";
            screenshotOf(*alert, "script-error");
            for (juce::Component* child : alert->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(child)) {
                    // Pressing the first button found ends the alert. The return stops the walk
                    // over children that may no longer exist.
                    click(*button, button->getWidth() / 2.0f, button->getHeight() / 2.0f);
                    return;
                }
            ADD_FAILURE() << "no button";
            // Without a button the alert is ended by hand, so the test fails instead of waiting in
            // the modal loop.
            alert->exitModalState(0);
        });
    };
    window->menuItemSelected(30000, 2);
    EXPECT_EQ(title.toStdString(), "Script error");
    EXPECT_TRUE(information);
    EXPECT_TRUE(window->isWorkspaceEnabled());
    closeWindow();
    veltraApp.scriptManager = startupScripts;
}

TEST_F(WindowTest, CommandFTwiceLeavesOneCentredSearchBox) {
    openWindow();
    pressKey(juce::KeyPress('f', juce::ModifierKeys::commandModifier, 0));
    SearchBox* first = window->searchBox();
    ASSERT_NE(first, nullptr);
    // The second press uses the capital letter, so both forms of the key must reach the command.
    // The box is fetched again afterwards because the first pointer may be stale.
    pressKey(juce::KeyPress('F', juce::ModifierKeys::commandModifier, 0));
    SearchBox* box = window->searchBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isOnDesktop());
    // The window knows one box at most. Counting the desktop's components would also find an
    // earlier box that was left open.
    int boxes = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<SearchBox*>(juce::Desktop::getInstance().getComponent(i)) != nullptr) ++boxes;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(box->getWidth(), 400);
    EXPECT_EQ(box->getHeight(), 400);
    // Compared in screen coordinates, since the box is a desktop window of its own and not a child
    // of the main window.
    EXPECT_EQ(box->getScreenBounds().getCentre(), window->getScreenBounds().getCentre());
    screenshotOf(*box, "searchbox");
    window->searchCancelled();
    EXPECT_EQ(window->searchBox(), nullptr);
}

TEST_F(WindowTest, DropsOfOneSceneFileOpenItAfterThePostedMessage) {
    openWindow();
    // The start-up's overrides edit the project: the drop gives the edit up.
    app.presenter.yesNoCancelAnswer = ANSWER_NO;
    struct Case {
        juce::StringArray files;
        bool interested;
    };
    // A drag is of interest when it holds exactly one file with a scene extension, in upper or
    // lower case. The paths need not exist, so the decision rests on the names.
    const Case cases[] = {
        {{"/x/a.vls"}, true}, {{"/x/A.TARQ"}, true}, {{"/x/a.obj"}, false}, {{"/x/a.vls", "/x/b.vls"}, false}, {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->isInterestedInFileDrag(c.files), c.interested) << c.files.joinIntoString(" ");

    // The sample with its mesh and materials beside it, the scene under an upper-case name.
    const std::filesystem::path sample = std::filesystem::path(sampleScene()).parent_path();
    for (const auto& item : std::filesystem::directory_iterator(sample))
        std::filesystem::copy_file(item.path(), files / item.path().filename());
    const std::filesystem::path scene = files / "SCENE.VLS";
    // The upper-case name takes the extension rule through a real opening as well.
    std::filesystem::rename(files / "cornell_box.vls", scene);

    window->filesDropped({scene.string().c_str(), "/x/b.vls"}, 10, 10);
    // Gives a wrongly posted opening time to arrive; without it the check below could pass too
    // early.
    runLoopFor(20);
    auto* projects = dynamic_cast<ApplicationProjectManager*>(veltraApp.projectManager);
    ASSERT_NE(projects, nullptr);
    EXPECT_NE(projects->applicationProject()->fileName().getFullString(), scene.string()) << "two files: refused";

    window->filesDropped({scene.string().c_str()}, 10, 10);
    // No loop has run since the drop, so the old project must still be there. The wait below
    // delivers the posted message and allows 20 seconds for loading.
    EXPECT_NE(projects->applicationProject()->fileName().getFullString(), scene.string()) << "opened only later";
    ASSERT_TRUE(runLoopUntil(
        [&] { return projects->applicationProject()->fileName().getFullString() == scene.string(); }, 20000));
    EXPECT_EQ(window->getName().toStdString(), scene.string() + " - " + applicationDisplayName());
}

TEST_F(WindowTest, NewProjectTitleFocusAndQuietStart) {
    openWindow();
    veltraApp.projectManager->newProject();
    runLoopFor(20);
    EXPECT_EQ(window->getName().toStdString(), "Unsaved project - " + applicationDisplayName());
    // An edit of the new project marks the title.
    auto* projects = dynamic_cast<ApplicationProjectManager*>(veltraApp.projectManager);
    ASSERT_NE(projects->applicationProject()->rootGraph()->createNode(NT_MAT_DIFFUSE, 3, "edit", true, true, {0, 0}),
              nullptr);
    // The new node alone is not enough for the title: the change has to be announced, and the
    // title follows while the loop runs.
    AppServices::changeManager()->notifyUpdate();
    ASSERT_TRUE(runLoopUntil([&] { return window->getName().startsWith("*"); }, 5000)) << window->getName();
    EXPECT_EQ(window->getName().toStdString(), "*Unsaved project - " + applicationDisplayName());
    // Not quiet: the window fills the display's user area.
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The tolerances leave room for window borders and a title bar: on a user area of 1920 by 1080
    // the window must be at least 1904 wide and 1016 high, and reach at most 16 beyond each edge.
    ASSERT_TRUE(runLoopUntil([&] { return window->getScreenBounds().getWidth() >= area.getWidth() - 16; }, 5000))
        << window->getScreenBounds().toString() << " in " << area.toString();
    EXPECT_TRUE(area.expanded(16).contains(window->getScreenBounds())) << window->getScreenBounds().toString();
    EXPECT_GE(window->getScreenBounds().getHeight(), area.getHeight() - 64) << window->getScreenBounds().toString();
    // The start-up's focus step gives a window that is not quiet the keyboard.
    window->giveAwayKeyboardFocus();
    // Without this precondition the check after focusWindow could pass on focus the window already
    // had.
    ASSERT_FALSE(window->hasKeyboardFocus(true));
    DesktopAppServiceFactory().focusWindow(window, false);
    EXPECT_TRUE(runLoopUntil([&] { return window->hasKeyboardFocus(true); }, 5000));

    // Opened quietly, the window starts minimised and leaves the keyboard where it is.
    openWindow(true);
    EXPECT_TRUE(window->isMinimised());
    EXPECT_FALSE(window->hasKeyboardFocus(true));
}

}  // namespace windowtest

namespace windowtest {

namespace {

// Sees the listener a command-line script run gets and whether the status bar shows it meanwhile.
class FileScripts : public apptestsupport::ScriptedScriptManager {
public:
    // Must be set before the run: once a status item is found, the bar is asked through this
    // pointer.
    StatusBarView* bar = nullptr;
    bool shownDuringRun = false;
    const StatusBarItem* item = nullptr;  // compared only: gone after the run
    bool runScriptFile(const std::string&, const std::vector<std::string>&, LuaScriptListener* given, std::string&,
                       int& result) override {
        // The run prints to the terminal through the console listener, its status goes to the bar's item.
        const auto* console = dynamic_cast<ConsoleScriptListener*>(given);
        // A listener of another kind leaves the item null, and the test then stops at its null
        // check.
        item = console != nullptr ? dynamic_cast<StatusBarItem*>(console->statusListener()) : nullptr;
        shownDuringRun = item != nullptr && bar->containsItem(item);
        // Differs from the 0 the test starts with, so a 3 there shows that the result was handed
        // through.
        result = 3;
        return true;
    }
};

}  // namespace

TEST_F(WindowTest, TheLuaApiBrowserOpensOverTheWindowAndGoesWithIt) {
    openWindow();
    ASSERT_TRUE(veltraApp.executeCommand(20));
    // Lets the browser show and take its place before its bounds are compared.
    runLoopFor(50);
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_TRUE(luaApiBrowserWindow()->isShowing());
    EXPECT_EQ(luaApiBrowserWindow()->getScreenBounds().getCentre(), window->getScreenBounds().getCentre());
    closeWindow();
    EXPECT_EQ(luaApiBrowserWindow(), nullptr);
}

TEST_F(WindowTest, TheScriptEditorIsAskedBeforeClosingAndGoesWithTheWindow) {
    openWindow();
    ASSERT_TRUE(veltraApp.executeCommand(18));
    ASSERT_NE(luaScriptingWindow(), nullptr);
    // The inserted character gives the editor a changed script, which the save question is about.
    luaScriptingWindow()->editor().scriptView().insertTextAtCaret("x");
    // The question's default answer (Cancel) keeps the editor's script, so the window stays.
    juce::Component::SafePointer<VeltraMainWindow> alive(window);
    window->closeButtonPressed();
    runLoopFor(20);
    // One question in total: the editor's text under the exit title, with no second one from the
    // main window.
    ASSERT_EQ(app.presenter.questions.size(), 1u);
    EXPECT_EQ(app.presenter.questions[0].title, "Exit VeltraRender");
    EXPECT_EQ(app.presenter.questions[0].text, LuaScriptingComponent::kSaveQuestion);
    EXPECT_NE(alive.getComponent(), nullptr);
    EXPECT_NE(luaScriptingWindow(), nullptr);
    // The window's end closes the editor without a question.
    closeWindow();
    EXPECT_EQ(luaScriptingWindow(), nullptr);
    // The count is unchanged, so closing the window directly asked nothing even though the script
    // was still changed.
    EXPECT_EQ(app.presenter.questions.size(), 1u);
}

TEST_F(WindowTest, ACommandLineScriptRunsWithAStatusBarItem) {
    openWindow();
    FileScripts scripts;
    scripts.bar = &window->mainComponent().statusBar();
    std::string error;
    int result = 0;
    // The script path is never opened, because the test's manager ignores it. The call returns
    // after the run, so the recorded values can be read right away.
    EXPECT_TRUE(window->runCommandLineScript(scripts, "/x/run.lua", {}, error, result));
    EXPECT_EQ(result, 3);
    ASSERT_NE(scripts.item, nullptr);
    EXPECT_TRUE(scripts.shownDuringRun);
    // The item is looked up by its address and not used otherwise, because it no longer exists at
    // this point.
    EXPECT_FALSE(scripts.bar->containsItem(scripts.item)) << "removed after the run";
}

}  // namespace windowtest
