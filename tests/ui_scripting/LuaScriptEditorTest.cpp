// The Lua script editor in its real window on the real script manager, with a presenter double answering the
// questions and boxes and a chooser double answering the file choosers: the new window and its toolbar, a run's
// output and error line, Save As and failed writes, the questions before a script is dropped, the keys and
// drops, a scripted graph's script, and the script menu.
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "PreferencesFixture.h"
#include "app/ResourceRecordTable.h"
#include "app/VeltraApp.h"
#include "files/ResourceData.h"
#include "app/CommandBodyTable.h"
#include "foundation/MessageBox.h"
#include "inspector/NodeItemScriptEditing.h"
#include "lua/host/LuaScriptManager.h"
#include "nodetypes/GraphScriptDoubles.h"
#include "nodes/NodeGraph.h"
#include "services/ProjectWorkspace.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/GraphScripts.h"
#include "nodetypes/services/ResourceRecords.h"
#include "scripting/LuaApiBrowser.h"
#include "scripting/LuaApiBrowserWindow.h"
#include "scripting/LuaScriptingComponent.h"
#include "scripting/LuaScriptingWindow.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "widgets/ResourceIconSet.h"
#include "workspace/DesktopServices.h"

namespace prefs_test {
namespace {

using namespace Veltra;
using testsupport::readFileBytes;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// Records every box and question; questions take the next queued answer (Cancel once the queue is empty).
class Boxes : public MessageBoxPresenter {
public:
    // Title and text are joined as "title: text", so a test compares a whole box with one string,
    // such as "Save error: Could not save script: '...'".
    void show(const std::string& title, const std::string& text, juce::Component*, int) override {
        shown.push_back(title + ": " + text);
    }
    int askYesNoCancel(const std::string& title, const std::string& text, int, juce::Component*, const std::string&,
                       const std::string&, const std::string&) override {
        asked.push_back(title + ": " + text);
        // An unexpected question is answered with Cancel, which keeps the script, and it still
        // lands in asked, where the tests look for it.
        if (answers.empty()) return ANSWER_CANCEL;
        const int answer = answers.front();
        // Each answer serves one question, so a test that runs an action twice queues an answer
        // before each run.
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown, asked;
    std::deque<int> answers;
};

// Records each switch of the workspace in order; a run has to leave exactly {false, true},
// disabled first and enabled again afterwards.
class Workspace : public ProjectWorkspace {
public:
    void setWorkspaceEnabled(bool enabled) override { calls.push_back(enabled); }
    std::vector<bool> calls;
};

// Opens the editor on a real script manager with the process-wide services swapped for the
// fixture's own. Every value that SetUp replaces is kept in a previous... member and put back by
// TearDown, so one test's doubles do not reach the next test.
class LuaScriptEditorTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        // Read before the binding is installed, so that TearDown can put back the source that was
        // there before this fixture.
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(
            error, ::FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        icons = std::make_unique<ResourceIconSet>();
        previousIcons = AppServices::setIconSet(icons.get());
        // The script directory and mine.lua are in place before the manager is constructed; the
        // script menu test expects this file as entry 4.
        preferences().attributes().attribute(A_SCRIPT_DIRECTORY).setString(userFolder.str().c_str());
        writeFileBytes(userFolder / "mine.lua", "print('mine')\n");
        manager = std::make_unique<LuaScriptManager>();
        previousManager = veltraApp.scriptManager;
        veltraApp.scriptManager = manager.get();
        previousPresenter = setMessageBoxPresenter(&boxes);
        previousMode = messageMode();
        setMessageMode(0);
        previousWorkspace = setProjectWorkspace(&workspace);
        // The window opens last, when the icons, the manager, the presenter and the workspace
        // double are all installed, so nothing it does while opening can reach the replaced
        // services.
        scriptEditor::showLuaScriptEditor();
        ASSERT_NE(luaScriptingWindow(), nullptr);
        runLoopFor(50);
    }
    void TearDown() override {
        // The window goes first, while the manager, icons and presenter it was opened with still
        // exist. A test may have closed it already, so this call is also made with no window open.
        scriptEditor::closeLuaScriptEditor();
        setProjectWorkspace(previousWorkspace);
        setMessageMode(previousMode);
        setMessageBoxPresenter(previousPresenter);
        // The application holds a plain pointer to the fixture's manager, so the old pointer goes
        // back before the manager is destroyed. The icon set below follows the same order.
        veltraApp.scriptManager = previousManager;
        manager.reset();
        AppServices::setIconSet(previousIcons);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
        PreferencesTest::TearDown();
    }

    // Dereferences the window without a check, so it may be used only while the editor is open. A
    // returned reference ends with the window: after a close and a new show, call this again.
    LuaScriptingComponent& editor() { return luaScriptingWindow()->editor(); }
    std::string title() { return luaScriptingWindow()->getName().toStdString(); }
    std::string scriptText() { return editor().scriptDocument().getAllContent().toStdString(); }
    bool itemEnabled(int id) { return editor().toolbarItem(id)->isEnabled(); }
    // Inserts at the caret, which the tests expect at the start of a script that was just loaded
    // or set: typing "new " into "old" gives "new old".
    void type(const juce::String& text) { editor().scriptView().insertTextAtCaret(text); }
    // The highlighted region is a pair of character offsets into the document, so the text between
    // the two is the selection without any line end that lies outside it.
    std::string selectedText() {
        const juce::Range<int> region = editor().scriptView().getHighlightedRegion();
        return editor().scriptDocument().getTextBetween(
            juce::CodeDocument::Position(editor().scriptDocument(), region.getStart()),
            juce::CodeDocument::Position(editor().scriptDocument(), region.getEnd())).toStdString();
    }
    ::FileName fileName(const std::filesystem::path& path) { return ::FileName(path.string()); }

    // The presenter and workspace doubles are registered by address. They are members, so they
    // outlive TearDown, which unregisters them.
    Boxes boxes;
    Workspace workspace;
    TempDir folder, userFolder;
    std::unique_ptr<LuaScriptManager> manager;
    std::unique_ptr<ResourceIconSet> icons;

private:
    ResourceRecordSource* previousSource = nullptr;
    IconSet* previousIcons = nullptr;
    ScriptManager* previousManager = nullptr;
    MessageBoxPresenter* previousPresenter = nullptr;
    ProjectWorkspace* previousWorkspace = nullptr;
    int previousMode = 1;
};

TEST_F(LuaScriptEditorTest, NewWindowShowsTheToolbarAndMarksAnEdit) {
    EXPECT_EQ(title(), "Unnamed Script - Lua Scripting");
    // A second component outside any window, so its size is the one it gives itself and no window
    // manager has changed it.
    const LuaScriptingComponent fresh;
    EXPECT_EQ(fresh.getWidth(), 1000);
    EXPECT_EQ(fresh.getHeight(), 950);
    // (The test's window manager maximises every window, so the window's own size is not looked at.)
    const juce::ComponentBoundsConstrainer* limits = luaScriptingWindow()->getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->getMinimumWidth(), 700);
    EXPECT_EQ(limits->getMinimumHeight(), 600);
    EXPECT_EQ(limits->getMaximumWidth(), 20000);
    EXPECT_TRUE(luaScriptingWindow()->isResizable());
    EXPECT_EQ(editor().toolbar().getHeight(), 30);
    std::vector<int> ids;
    for (int i = 0; i < editor().toolbar().getNumItems(); ++i) ids.push_back(editor().toolbar().getItemId(i));
    const int sep = juce::ToolbarItemFactory::separatorBarId;
    // Compares the whole toolbar from left to right, separators included, so an added, lost or
    // moved item fails here.
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1003, 1004, sep, 1005, 1006, 1007, sep, 1008, sep, 1009}));
    // A new script has no file and is not running: 1004 becomes available once the script has a
    // file, and 1006 while a script runs.
    for (const LuaScriptingItemRow& row : luaScriptingItemRows())
        EXPECT_EQ(itemEnabled(row.id), row.id != 1004 && row.id != 1006) << row.id;
    EXPECT_EQ(editor().toolbarItem(1000)->getTooltip(), "New script [ctrl + n]");
    EXPECT_EQ(editor().outputDocument().getAllContent(), "\n");

    // A single typed character is enough to mark the script as modified, which the title shows
    // with a leading asterisk.
    type("x");
    EXPECT_EQ(title(), "*Unnamed Script - Lua Scripting");
    runLoopFor(100);
    screenshotOf(*luaScriptingWindow());
}

TEST_F(LuaScriptEditorTest, RunShowsPrintedLinesAndSelectsTheErrorLine) {
    editor().setScriptText("print(\"line\")\n\nerror(\"boom\")\n", false);
    editor().executeScript();
    const std::string output = editor().outputDocument().getAllContent().toStdString();
    // rfind with position 0 can match only at the start, so this checks that the printed line
    // comes before the error message.
    EXPECT_EQ(output.rfind("line\n", 0), 0u) << output;
    EXPECT_NE(output.find("Script"), std::string::npos) << output;
    EXPECT_NE(output.find(":3:"), std::string::npos) << output;
    EXPECT_NE(output.find("boom"), std::string::npos) << output;
    // The selection covers the whole error line but not its line end.
    EXPECT_EQ(selectedText(), "error(\"boom\")");
    for (const LuaScriptingItemRow& row : luaScriptingItemRows())
        EXPECT_EQ(itemEnabled(row.id), row.id != 1006 && row.id != 1004) << row.id;
    EXPECT_TRUE(editor().scriptView().isEnabled());
    // The workspace is switched off for the run and on again after it, here even though the script
    // ended with an error.
    EXPECT_EQ(workspace.calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(editor().isRunning());

    // The same check for a script with a file: the message now has to name the file, and the
    // script's file makes 1004 available after the run.
    writeFileBytes(folder / "t.lua", "x = 1\nerror('in file')\n");
    ASSERT_TRUE(editor().loadScriptFile(juce::File((folder / "t.lua").string())));
    editor().executeScript();
    const std::string fileOutput = editor().outputDocument().getAllContent().toStdString();
    EXPECT_NE(fileOutput.find("t.lua"), std::string::npos) << fileOutput;
    EXPECT_EQ(selectedText(), "error('in file')");
    EXPECT_TRUE(itemEnabled(1004));
}

// The error line's highlight leaves the code legible: the plain text colour stands out from it by the contrast
// ratio of readable text (4.5 : 1).
TEST_F(LuaScriptEditorTest, TheErrorLineHighlightKeepsTheCodeLegible) {
    editor().setScriptText("x = 1\nerror(\"boom\")\n", false);
    editor().executeScript();
    ASSERT_EQ(selectedText(), "error(\"boom\")");
    juce::CodeEditorComponent& view = editor().scriptView();
    // Lets the editor handle its pending updates before its picture is taken.
    runLoopFor(20);
    // Line and column count from zero, so {1, 1} is the second character of the error line. The
    // loops below cover four cells from there, the letters "rror".
    const juce::Rectangle<int> cell = view.getCharacterBounds({editor().scriptDocument(), 1, 1});
    // The snapshot covers the local bounds at scale 1, so the character bounds above can be used
    // directly as pixel coordinates in the image.
    const juce::Image shot = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    // The highlight's own colour: the commonest colour of the line's first characters' cells.
    std::map<juce::uint32, int> counts;
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getX() + 4 * cell.getWidth(); ++x) ++counts[shot.getPixelAt(x, y).getARGB()];
    // max_element returns the end iterator for an empty map, and reading commonest->first from
    // that would be undefined.
    ASSERT_FALSE(counts.empty());
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    // Relative luminance as the web accessibility guidelines define it: each channel is made
    // linear and then weighted, giving 0 for black and 1 for white.
    const auto luminance = [](juce::Colour c) {
        const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.getFloatRed()) + 0.7152f * linear(c.getFloatGreen()) + 0.0722f * linear(c.getFloatBlue());
    };
    const float text = luminance(view.findColour(juce::CodeEditorComponent::defaultTextColourId));
    const float highlight = luminance(juce::Colour(commonest->first));
    // Taking the larger value over the smaller makes the ratio the same for light text on dark and
    // for dark text on light. Black on white gives (1 + 0.05) / (0 + 0.05) = 21, two equal colours
    // give 1.
    EXPECT_GE((std::max(text, highlight) + 0.05f) / (std::min(text, highlight) + 0.05f), 4.5f);
    screenshotOf(view, "error-line");
}

// Line numbers count from 1. With three lines, -4 selects the first and 99 the last, which has no
// line end here and must still be selected whole.
TEST_F(LuaScriptEditorTest, ErrorLinesOutsideTheScriptAreClamped) {
    editor().setScriptText("a\nbb\nccc", false);
    editor().selectErrorLine(-4);
    EXPECT_EQ(selectedText(), "a");
    editor().selectErrorLine(99);
    EXPECT_EQ(selectedText(), "ccc");
}

TEST_F(LuaScriptEditorTest, SaveAsWritesALuaFileWithoutByteOrderMark) {
    // The text holds bytes outside ASCII. Comparing the raw file with the document text below also
    // rules out a byte order mark, which would put extra bytes at the front.
    type("print('\xc3\xa9t\xc3\xa9')\n");
    // The chosen extension is replaced, not extended: x.txt becomes x.lua, and no file is left
    // under the name x.txt.
    chooser.answer = fileName(folder / "x.txt");
    ASSERT_TRUE(editor().saveScriptAs());
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::SAVE);
    EXPECT_TRUE(chooser.requests[0].warnAboutOverwriting);
    EXPECT_EQ(chooser.requests[0].wildcards, "*.lua");
    // With no file yet, the chooser starts in the user's script directory, which SetUp set in the
    // preferences.
    EXPECT_EQ(chooser.requests[0].start.getFullString(), userFolder.str());
    EXPECT_EQ(readFileBytes(folder / "x.lua"), scriptText());
    EXPECT_FALSE(std::filesystem::exists(folder / "x.txt"));
    EXPECT_EQ(title(), (folder / "x.lua").string() + " - Lua Scripting");
    EXPECT_TRUE(itemEnabled(1004));

    // A name without any extension gets .lua added.
    chooser.answer = fileName(folder / "plain");
    ASSERT_TRUE(editor().saveScriptAs());
    EXPECT_EQ(readFileBytes(folder / "plain.lua"), scriptText());
}

// A write that fails at any step before the rename must leave the old file whole, the editor
// marked as modified, and exactly one box naming the file.
TEST_F(LuaScriptEditorTest, FailedWriteIsNotReportedAsSaved) {
    writeFileBytes(folder / "old.lua", "old");
    ASSERT_TRUE(editor().loadScriptFile(juce::File((folder / "old.lua").string())));
    type("new ");
    for (FileStep step : testsupport::kStepsBeforeRename) {
        boxes.shown.clear();
        // The fault lasts for one pass of the loop, so each step is tried alone. The script stays
        // modified after a failure, so the next pass has something to save again.
        testsupport::ScopedFileFault fault(step);
        EXPECT_FALSE(editor().saveScript()) << testsupport::fileStepName(step);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "Save error: Could not save script: '" + (folder / "old.lua").string() + "'");
        EXPECT_EQ(title(), "*" + (folder / "old.lua").string() + " - Lua Scripting");
        EXPECT_EQ(readFileBytes(folder / "old.lua"), "old");
    }
    // This fault stays in force to the end of the test. A failed Save As must not move the script
    // to the new name: the file is still old.lua and the edit is still unsaved.
    testsupport::ScopedFileFault fault(FileStep::WRITE);
    chooser.answer = fileName(folder / "other.lua");
    EXPECT_FALSE(editor().saveScriptAs());
    EXPECT_EQ(editor().scriptFile().getFullString(), (folder / "old.lua").string());
    EXPECT_TRUE(editor().isModified());
    // An unreadable file leaves the editor as it was.
    EXPECT_FALSE(editor().loadScriptFile(juce::File((folder / "missing.lua").string())));
    EXPECT_EQ(boxes.shown.back(), "Open error: Could not read script: '" + (folder / "missing.lua").string() + "'");
    // The typed text is still there after the failed load, so the file is read before anything in
    // the editor is replaced.
    EXPECT_EQ(scriptText(), "new old");
}

// The actions that drop the current script, each with what it shows afterwards.
struct DropAction {
    // Printed with each failed check, since all actions run through the same loop.
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything and get the editor, the
    // file and the item as arguments, whether they use them or not.
    void (*run)(LuaScriptingComponent& editor, const std::string& file, NodeItem* item);
};

// Open takes its file from the chooser double's answer, drop gets the path as an argument, and
// menu entry 1 is the first built-in script. A new action that replaces the script belongs in this
// table, so that both loops below cover it.
const DropAction kDropActions[] = {
    {"new", [](LuaScriptingComponent& e, const std::string&, NodeItem*) { e.newScript(); }},
    {"open", [](LuaScriptingComponent& e, const std::string&, NodeItem*) { e.openScript(); }},
    {"reload", [](LuaScriptingComponent& e, const std::string&, NodeItem*) { e.reloadScript(); }},
    {"menu", [](LuaScriptingComponent& e, const std::string&, NodeItem*) { e.loadScriptMenuEntry(1); }},
    {"drop", [](LuaScriptingComponent& e, const std::string& f, NodeItem*) { e.filesDropped({juce::String(f)}, 0, 0); }},
    {"item", [](LuaScriptingComponent&, const std::string&, NodeItem* item) { scriptEditor::editNodeItemScript(item); }},
};

// Adds a scripted graph and two files to the editor fixture. The script a.lua is the one that gets
// edited; b.lua, the graph's script and the others are what the actions replace it with.
class ScriptQuestions : public LuaScriptEditorTest {
protected:
    void SetUp() override {
        LuaScriptEditorTest::SetUp();
        writeFileBytes(folder / "a.lua", "from a");
        writeFileBytes(folder / "b.lua", "from b");
        graph = root.createGraph(GT_SCRIPTED, 0, "Graph", false, {0, 0});
        graph->setAttributeValue(A_SCRIPT, std::string("from item"));
        // The standing answer for every chooser request; tests that need a cancelled chooser or
        // another name overwrite it.
        chooser.answer = fileName(folder / "b.lua");
    }
    void TearDown() override {
        // Closes the editor before the graph goes, because the editor may still be showing that
        // graph's script. The base class then calls close again without a window.
        scriptEditor::closeLuaScriptEditor();
        root.deleteItem(graph, false);
        LuaScriptEditorTest::TearDown();
    }
    // A failed ASSERT returns from this helper only, so the calling test goes on after it.
    void loadA() { ASSERT_TRUE(editor().loadScriptFile(juce::File((folder / "a.lua").string()))); }
    void run(const DropAction& action) { action.run(editor(), (folder / "b.lua").string(), graph); }

    testdoubles::ScriptRecord calls;
    // The member initialiser installs the recording factory. It stands before root, and members
    // are initialised in the order of their declaration, so the factory is in place before any
    // graph exists.
    GraphScriptFactory factoryBefore = setGraphScriptFactory(&testdoubles::makeRecordingScript);
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    NodeGraph* graph = nullptr;
    // Runs before the members are destroyed, so the earlier factory is back by the time the root
    // graph goes.
    ~ScriptQuestions() override { setGraphScriptFactory(factoryBefore); }
    // Points the recording double at this fixture's own record. Each test gets a new fixture and
    // so starts with no recorded calls.
    ScriptQuestions() { testdoubles::scriptRecord = &calls; }
};

TEST_F(ScriptQuestions, UnchangedScriptsAreDroppedWithoutAQuestion) {
    for (const DropAction& action : kDropActions) {
        // Loaded again for every action, because the action before it has replaced the script.
        loadA();
        run(action);
        EXPECT_TRUE(boxes.asked.empty()) << action.name;
        EXPECT_FALSE(editor().isModified()) << action.name;
    }
}

TEST_F(ScriptQuestions, NoDropsTheChangesAndCancelKeepsThem) {
    for (const DropAction& action : kDropActions) {
        loadA();
        type("edited ");
        // The first run is cancelled: one question, and both the text and the modified mark stay.
        // The second run below therefore starts from the same unsaved edit.
        boxes.answers = {ANSWER_CANCEL};
        run(action);
        EXPECT_EQ(boxes.asked.size(), 1u) << action.name;
        EXPECT_EQ(scriptText(), "edited from a") << action.name;
        EXPECT_TRUE(editor().isModified()) << action.name;

        boxes.answers = {ANSWER_NO};
        run(action);
        EXPECT_EQ(boxes.asked.size(), 2u) << action.name;
        // Only the end of the question is compared, since its title differs with the action.
        EXPECT_EQ(boxes.asked.back().find(": Save changes to current script?") != std::string::npos, true);
        // The new text depends on the action: empty after new, "from a" after reload, "from b"
        // after open and drop. What they share is that the edit is gone.
        EXPECT_NE(scriptText(), "edited from a") << action.name;
        EXPECT_FALSE(editor().isModified()) << action.name;
        // No must not write anything: the file still holds what it held before the edit.
        EXPECT_EQ(readFileBytes(folder / "a.lua"), "from a") << action.name;
        boxes.asked.clear();
    }
}

TEST_F(ScriptQuestions, YesOnAnUnnamedScriptAsksForAFileAndItsCancelStopsTheAction) {
    editor().setScriptText("", false);
    type("unnamed");
    boxes.answers = {ANSWER_YES};
    // An empty file name stands for a cancelled chooser. Yes then has nowhere to save, so the new
    // script must not replace the text.
    chooser.answer = ::FileName();
    editor().newScript();
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save Lua Script");
    EXPECT_EQ(boxes.asked, (std::vector<std::string>{"New Script: Save changes to current script?"}));
    EXPECT_EQ(scriptText(), "unnamed");
    EXPECT_TRUE(editor().isModified());

    // The same action with a name chosen: "unnamed" is written to kept.lua first, and only then
    // does the editor become empty and nameless.
    boxes.answers = {ANSWER_YES};
    chooser.answer = fileName(folder / "kept");
    editor().newScript();
    EXPECT_EQ(readFileBytes(folder / "kept.lua"), "unnamed");
    EXPECT_EQ(scriptText(), "");
    EXPECT_EQ(title(), "Unnamed Script - Lua Scripting");
    EXPECT_FALSE(itemEnabled(1004));
}

TEST_F(ScriptQuestions, EditingAScriptedGraphSavesIntoItsAttributes) {
    ASSERT_TRUE(scriptEditor::editNodeItemScript(graph));
    EXPECT_EQ(title(), "Graph - Lua Scripting");
    EXPECT_EQ(scriptText(), "from item");
    type("-- ");
    // With no file set on the graph, saving stores the text in its script attribute and needs no
    // chooser.
    ASSERT_TRUE(editor().saveScript());
    EXPECT_EQ(graph->getAttributeValue<std::string>(A_SCRIPT), "-- from item");

    // A packaged script cannot be saved in place; Save As re-targets the item to the chosen file.
    graph->setAttributeValue(A_PACKAGE, std::string("/p/pack.vlp"));
    type("x");
    EXPECT_FALSE(editor().saveScript());
    EXPECT_EQ(boxes.shown.back(), "Save node item script: Node items can't be saved directly to ");
    EXPECT_TRUE(editor().isModified());
    chooser.answer = fileName(folder / "graph");
    // Save As clears the package and sets the graph's file name to the chosen file, so the title
    // changes from the graph's name to the path.
    ASSERT_TRUE(editor().saveScriptAs());
    EXPECT_EQ(graph->getAttributeValue<std::string>(A_PACKAGE), "");
    EXPECT_EQ(graph->getAttributeValue<std::string>(A_FILENAME), (folder / "graph.lua").string());
    EXPECT_EQ(readFileBytes(folder / "graph.lua"), scriptText());
    EXPECT_FALSE(editor().isModified());
    EXPECT_EQ(title(), (folder / "graph.lua").string() + " - Lua Scripting");
}

TEST_F(ScriptQuestions, RunRestartsTheGraphScriptAndDeletionEmptiesTheEditor) {
    // Evaluated once before the count is taken, so that an init from this evaluation is not
    // mistaken for one caused by the run.
    graph->evaluate(false, true);
    ASSERT_TRUE(scriptEditor::editNodeItemScript(graph));
    const auto inits = [&] { return std::count(calls.calls.begin(), calls.calls.end(), "init"); };
    const auto before = inits();
    editor().executeScript();
    EXPECT_GT(inits(), before);
    // The text "from item" is not valid Lua and would leave an error here if it were run as an
    // ordinary script. The run goes to the graph's recording script instead, so the output stays
    // empty but for its line end.
    EXPECT_EQ(editor().outputDocument().getAllContent(), "\n");

    // A refused save still runs the stored script.
    graph->setAttributeValue(A_PACKAGE, std::string("/p/pack.vlp"));
    // The edit gives the run something to save first; the package set above makes that save fail
    // with a box.
    type("changed ");
    const auto beforeRefused = inits();
    editor().executeScript();
    EXPECT_EQ(boxes.shown.back(), "Save node item script: Node items can't be saved directly to ");
    EXPECT_GT(inits(), beforeRefused);

    // The graph goes while the editor shows its script with unsaved text. There is nothing left to
    // save into, so the editor empties itself without asking.
    root.deleteItem(graph, false);
    // Keeps TearDown from using the deleted graph.
    graph = nullptr;
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(editor().nodeItem(), nullptr);
    EXPECT_EQ(scriptText(), "");
    EXPECT_EQ(title(), "Unnamed Script - Lua Scripting");
}

TEST_F(ScriptQuestions, ARelativeScriptFileIsNoFile) {
    graph->setAttributeValue(A_FILENAME, std::string("scripts/relative.lua"));
    ASSERT_TRUE(scriptEditor::editNodeItemScript(graph));
    EXPECT_EQ(editor().scriptFile().getFullString(), "scripts/relative.lua");
    testsupport::LogCapture log;
    type("-- ");
    // No answer is queued, so this reload is cancelled. The next one is answered with No and gets
    // past the question.
    editor().reloadScript();
    boxes.answers = {ANSWER_NO};
    editor().reloadScript();
    // The edit survives both calls: the first was cancelled, and the second loads nothing, because
    // a relative name cannot be turned into a file, which the log reports.
    EXPECT_EQ(scriptText(), "-- from item");
    EXPECT_TRUE(log.contains("FileName::toJuceFile() can be called only on absolute file names"));
    // Save stores the text in the item, as without a file.
    ASSERT_TRUE(editor().saveScript());
    EXPECT_EQ(graph->getAttributeValue<std::string>(A_SCRIPT), "-- from item");
    EXPECT_TRUE(chooser.requests.empty());
}

TEST_F(ScriptQuestions, TheCommandAndTheInspectorSeamOpenTheEditor) {
    // Closes the window from SetUp, so that the check below proves that the command itself opens
    // one.
    scriptEditor::closeLuaScriptEditor();
    installDesktopServices();
    const CommandBodyTable::Body* body = CommandBodyTable::instance().find(18);
    ASSERT_NE(body, nullptr);
    CommandParameters parameters;
    EXPECT_TRUE((*body)(parameters));
    ASSERT_NE(luaScriptingWindow(), nullptr);
    // Qualified, because this is the function the inspector calls, not the one in scriptEditor
    // that the other tests use.
    Veltra::editNodeItemScript(graph);
    EXPECT_EQ(editor().nodeItem(), graph);
    EXPECT_EQ(title(), "Graph - Lua Scripting");
    // Removing the services closes the editor and takes command 18 out of the table.
    removeDesktopServices();
    EXPECT_EQ(luaScriptingWindow(), nullptr);
    EXPECT_EQ(CommandBodyTable::instance().find(18), nullptr);
    scriptEditor::showLuaScriptEditor();
}

// The editor with a script, its output and an error line: no text of its toolbar, panes or status is cut.
TEST_F(LuaScriptEditorTest, NoTextOfTheEditorIsCut) {
    type("print('some output')\nerror('a failure')\n");
    // Runs the text with an error on its second line, so the output pane and the error line are
    // both filled when the window is examined.
    editor().runScriptText(scriptText());
    runLoopFor(100);
    EXPECT_EQ(testsupport::textsCutWhenPainted(*luaScriptingWindow()), "");
    screenshotOf(*luaScriptingWindow());
}

TEST_F(LuaScriptEditorTest, CopyPutsTheOutputOnTheClipboard) {
    editor().runScriptText("print('copied')");
    juce::Button* copy = editor().toolbarItem(1007);
    // triggerClick only posts the click, so the message loop has to run before the clipboard is
    // read.
    copy->triggerClick();
    runLoopFor(50);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "copied\n");
}

TEST_F(LuaScriptEditorTest, BrowseShowsTheApiBrowserUntilTheEditorGoes) {
    editor().toolbarItem(1008)->triggerClick();
    runLoopFor(50);
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_TRUE(luaApiBrowserWindow()->isVisible());
    // Closing the editor hides the browser that it opened itself but does not destroy its window.
    scriptEditor::closeLuaScriptEditor();
    ASSERT_NE(luaApiBrowserWindow(), nullptr);
    EXPECT_FALSE(luaApiBrowserWindow()->isVisible());

    // A browser that was showing already is left showing.
    showLuaApiBrowser(nullptr, nullptr);
    scriptEditor::showLuaScriptEditor();
    editor().browseApi();
    scriptEditor::closeLuaScriptEditor();
    EXPECT_TRUE(luaApiBrowserWindow()->isVisible());
    // Closed by hand, since the editor leaves this one showing and it would otherwise stay open
    // after the test.
    closeLuaApiBrowser();
    scriptEditor::showLuaScriptEditor();
}

TEST_F(LuaScriptEditorTest, CommandKeysAreConsumedAndOthersAreNot) {
    struct KeyCase {
        juce::KeyPress key;
        bool consumed;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Upper and lower case key codes both count, and Ctrl is required. In the last row the text
    // character is the control code of Ctrl+R: 'R' is 0x52, and its low five bits are 0x12, so the
    // key must be recognised by its code.
    const KeyCase cases[] = {
        {juce::KeyPress('e', ctrl, 'e'), true},  {juce::KeyPress('n', ctrl, 'n'), true},
        {juce::KeyPress('O', ctrl, 'O'), true},  {juce::KeyPress('r', ctrl, 'r'), true},
        {juce::KeyPress('s', ctrl, 's'), true},  {juce::KeyPress('S', ctrl | juce::ModifierKeys::shiftModifier, 'S'), true},
        {juce::KeyPress('p', ctrl, 'p'), false}, {juce::KeyPress('q', ctrl, 'q'), false},
        {juce::KeyPress('e', 0, 'e'), false},    {juce::KeyPress('s', juce::ModifierKeys::shiftModifier, 'S'), false},
        {juce::KeyPress('R', ctrl, 0x12), true},  // the control code as the text character
    };
    for (const KeyCase& c : cases) EXPECT_EQ(editor().keyPressed(c.key), c.consumed) << c.key.getTextDescription();

    // Each consumed key runs its operation: Ctrl+E the script, Ctrl+S and Ctrl+Shift+S the save chooser.
    editor().setScriptText("print('by key')", false);
    editor().keyPressed(juce::KeyPress('e', ctrl, 'e'));
    EXPECT_EQ(editor().outputDocument().getAllContent(), "by key\n");
    type("-- ");
    // The loop above has already pressed the save keys, so their chooser requests are dropped
    // before counting.
    chooser.requests.clear();
    chooser.answer = ::FileName();
    editor().keyPressed(juce::KeyPress('s', ctrl, 's'));
    editor().keyPressed(juce::KeyPress('S', ctrl | juce::ModifierKeys::shiftModifier, 'S'));
    // The script has no file, so plain Save asks for a name just as Save As does: one request
    // each.
    ASSERT_EQ(chooser.requests.size(), 2u);
    // Both questions get Cancel from the empty answer queue, so the script is still modified when
    // Ctrl+N comes and it asks too.
    editor().keyPressed(juce::KeyPress('o', ctrl, 'o'));
    editor().keyPressed(juce::KeyPress('n', ctrl, 'n'));
    EXPECT_EQ(boxes.asked, (std::vector<std::string>{"Open Script: Save changes to current script?",
                                                     "New Script: Save changes to current script?"}));
}

TEST_F(LuaScriptEditorTest, DragsOfOneLuaFileAreAccepted) {
    // Exactly one file is accepted, and its extension must be lua in any case. A file named just
    // "lua" has no extension and is refused. The test never creates the files under /a, so the
    // names alone decide.
    EXPECT_FALSE(editor().isInterestedInFileDrag({"/a/x.lua", "/a/y.lua"}));
    EXPECT_FALSE(editor().isInterestedInFileDrag({"/a/x.txt"}));
    EXPECT_FALSE(editor().isInterestedInFileDrag({"/a/lua"}));
    EXPECT_TRUE(editor().isInterestedInFileDrag({"/a/X.LUA"}));
    writeFileBytes(folder / "X.LUA", "dropped");
    editor().filesDropped({juce::String((folder / "X.LUA").string())}, 0, 0);
    EXPECT_EQ(scriptText(), "dropped");
    EXPECT_TRUE(itemEnabled(1004));
}

TEST_F(LuaScriptEditorTest, ScriptMenuListsBuiltinsUserScriptsAndModules) {
    const juce::PopupMenu menu = editor().createScriptMenu();
    std::vector<std::string> entries;
    // Flattens the menu into one string per entry, with a submenu's entries joined behind its
    // name, so that order, numbers and texts are compared at once.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            entries.push_back("-");
        else if (item.subMenu != nullptr) {
            std::string sub = item.text.toStdString() + ":";
            for (juce::PopupMenu::MenuItemIterator inner(*item.subMenu); inner.next();)
                sub.append(" ").append(std::to_string(inner.getItem().itemID)).append(" ").append(inner.getItem().text.toStdString());
            entries.push_back(sub);
        } else
            entries.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
    }
    // The numbers run on through all the groups, separators not counted: built-in scripts 1 to 3,
    // the user's script 4, the module 5 inside its submenu.
    EXPECT_EQ(entries, (std::vector<std::string>{"1 Batch rendering", "2 Daylight animation", "3 Turntable animation",
                                                 "-", "4 mine", "-", "Include modules: 5 Render utils"}));

    // Starts from a script with a file, so that the checks below show a built-in script dropping
    // the file name and disabling 1004.
    editor().loadScriptFile(juce::File((userFolder / "mine.lua").string()));
    editor().loadScriptMenuEntry(2);
    // Menu numbers start at 1 and the list at 0, so entry 2 is scripts()[1]. Entry 5 is the first
    // module and thus moduleScripts()[0].
    const ScriptEntry& daylight = manager->scripts()[1];
    // Without this, an empty source would match an empty editor and the comparison would prove
    // nothing.
    ASSERT_GT(daylight.sourceSize, 0u);
    EXPECT_EQ(scriptText(), std::string(reinterpret_cast<const char*>(daylight.sourceData), daylight.sourceSize));
    EXPECT_FALSE(itemEnabled(1004));
    EXPECT_EQ(title(), "Unnamed Script - Lua Scripting");
    // Unlike the built-in ones, a user script keeps its file: the title shows its path.
    editor().loadScriptMenuEntry(4);
    EXPECT_EQ(scriptText(), "print('mine')\n");
    EXPECT_EQ(title(), (userFolder / "mine.lua").string() + " - Lua Scripting");
    editor().loadScriptMenuEntry(5);
    const ScriptEntry& utils = manager->moduleScripts()[0];
    ASSERT_GT(utils.sourceSize, 0u);
    EXPECT_EQ(scriptText(), std::string(reinterpret_cast<const char*>(utils.sourceData), utils.sourceSize));
    EXPECT_FALSE(itemEnabled(1004));
    EXPECT_EQ(title(), "Unnamed Script - Lua Scripting");
    EXPECT_TRUE(boxes.asked.empty());
}

// A script manager whose run calls back into the test while the editor is running.
class CallingScriptManager : public UnavailableScriptManager {
public:
    bool runScript(const std::string&, const std::string&, const ::FileName&, const std::vector<std::string>*,
                   LuaScriptListener*, std::string& error, int& errorLine) override {
        // Called in the middle of the run, on the same call stack as executeScript. It must be set
        // first, since calling an empty std::function throws.
        during();
        error = "stopped";
        errorLine = 1;
        return false;
    }
    std::function<void()> during;
};

TEST_F(LuaScriptEditorTest, CloseAsksAndIsIgnoredWhileAScriptRuns) {
    // Lives only in this test, so the application's pointer to it is replaced right after the run,
    // before the object goes.
    CallingScriptManager calling;
    calling.during = [&] {
        EXPECT_TRUE(editor().isRunning());
        EXPECT_TRUE(itemEnabled(1006));
        EXPECT_FALSE(itemEnabled(1005));
        EXPECT_FALSE(editor().scriptView().isEnabled());
        // Neither the close button nor Ctrl+N may act during a run. The key still counts as
        // consumed, but the text, the window and the list of questions stay as they were, as
        // checked after the run.
        luaScriptingWindow()->closeButtonPressed();
        EXPECT_TRUE(editor().keyPressed(juce::KeyPress('n', juce::ModifierKeys::ctrlModifier, 'n')));
    };
    veltraApp.scriptManager = &calling;
    editor().setScriptText("-- runs", false);
    type("x");
    editor().executeScript();
    veltraApp.scriptManager = manager.get();
    ASSERT_NE(luaScriptingWindow(), nullptr);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(scriptText(), "x-- runs");
    EXPECT_EQ(editor().outputDocument().getAllContent(), "stopped");

    // No script is running now, so closing asks about the unsaved edit. The empty queue answers
    // Cancel and the window stays.
    luaScriptingWindow()->closeButtonPressed();
    EXPECT_EQ(boxes.asked, (std::vector<std::string>{"Exit Editor: Save changes to current script?"}));
    ASSERT_NE(luaScriptingWindow(), nullptr);
    boxes.asked.clear();
    // The caller's text becomes the title of the question, and Cancel makes the result false, so
    // whoever asked must not exit.
    EXPECT_FALSE(scriptEditor::confirmLuaScriptEditorExit("Exit VeltraRender"));
    EXPECT_EQ(boxes.asked, (std::vector<std::string>{"Exit VeltraRender: Save changes to current script?"}));
    boxes.answers = {ANSWER_NO};
    luaScriptingWindow()->closeButtonPressed();
    EXPECT_EQ(luaScriptingWindow(), nullptr);
    // With no editor open there is nothing to ask about, and the exit is allowed.
    EXPECT_TRUE(scriptEditor::confirmLuaScriptEditorExit("Exit VeltraRender"));
}

}  // namespace
}  // namespace prefs_test
