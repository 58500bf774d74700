// The scripted graph's life cycle around its script, through the graph-script seam with a recording script
// in place of the scripting host: loading the script file, re-initialisation, the evaluation requests, the
// failed callbacks, copies and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GraphScriptDoubles.h"
#include "SceneFixture.h"
#include "services/AppServices.h"
#include "services/FileChooser.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/GraphScripts.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Text files by name: "/p/main.lua" and "/p/other.lua" on disk, "job.lua" inside "/p/jobs.vlp".
class Texts : public TextFile {
public:
    // Builds a file that is complete from the start: the text goes straight into the settings and
    // the file is marked as loaded, so load() has nothing left to do.
    Texts(const PackagedFileName& name, const std::string& text) : TextFile(&textAttributes(), name) {
        settings()->attribute(A_TEXT).setString(text.c_str());
        setLoaded(true);
    }
    void load(FileDataProgressCallback, void*) override {}
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    // The table is built from the rows, so the rows come first. Both are static because the
    // constructor hands out the table's address, which has to stay valid for as long as a file
    // uses it.
    static const AttributeInfoTable& textAttributes() {
        static const AttributeInfo rows[] = {{A_TEXT, "", "", 0, kEndVersionNever}};
        static const AttributeInfoTable table(rows, 1);
        return table;
    }
};
// The loader hook is a plain function pointer and cannot carry the fixture with it, so it reaches
// the list through this pointer. It must be set whenever the hook can run; the fixture does so in
// its constructor and clears it in its destructor.
std::vector<std::string>* loads = nullptr;
// Stands for the content of the file on disk. A test may change it, so the fixture's constructor
// puts the first text back.
std::string mainText = "main v1";
FileDataRef<TextFile> loadText(const PackagedFileName& name, bool reload) {
    // The request is recorded before the name is looked up, so a failed load shows up in the list
    // as well.
    loads->push_back(name.toString() + (reload ? " (reload)" : ""));
    if (name.file.getFullString() == "/p/main.lua") return FileDataRef<TextFile>(new Texts(name, mainText));
    if (name.file.getFullString() == "job.lua") return FileDataRef<TextFile>(new Texts(name, "packaged job"));
    return nullptr;
}

class ScriptedGraphEvaluationTest : public SceneTest {
protected:
    testdoubles::ScriptRecord calls;
    std::vector<std::string> fileLoads;
    // Installing the factory returns the previous one, which the destructor puts back. The member
    // initialisers run before the constructor's body, so the recording script and the loader hook
    // are in place before the graph is created.
    GraphScriptFactory factoryBefore = setGraphScriptFactory(&testdoubles::makeRecordingScript);
    FileLoaderHooks hooksBefore = setFileLoaderHooks(hooks());
    ScriptedGraph* graph = nullptr;

    static FileLoaderHooks hooks() {
        FileLoaderHooks hooks;
        hooks.loadTextFile = &loadText;
        return hooks;
    }
    // The record and the load list are connected before the graph is added, so that calls made
    // from then on have somewhere to go.
    ScriptedGraphEvaluationTest() {
        testdoubles::scriptRecord = &calls;
        loads = &fileLoads;
        mainText = "main v1";
        graph = dynamic_cast<ScriptedGraph*>(addGraph(GT_SCRIPTED));
    }
    ~ScriptedGraphEvaluationTest() override {
        // The graph goes first, while the record still exists, because deleting it shuts its
        // script down and that call is recorded. The root belongs to the base class and would
        // otherwise destroy the graph only after the record is gone.
        root.deleteItem(graph, false);
        setGraphScriptFactory(factoryBefore);
        setFileLoaderHooks(hooksBefore);
        testdoubles::scriptRecord = nullptr;
        loads = nullptr;
    }
    // Sets the attribute and evaluates right away, so that the script's reaction is in the record
    // when the call returns.
    void setText(AttributeId id, const std::string& text) {
        graph->setAttributeValue(id, text);
        graph->evaluate(false, true);
    }
    void request(AttributeId id, int value) {
        // The reload request is a bool attribute and the execute request an int32 one, so the
        // value has to be passed with the matching type.
        if (id == A_RELOAD)
            graph->setAttributeValue(id, value != 0);
        else
            graph->setAttributeValue(id, int32_t(value));
        graph->evaluate(false, true);
    }
    std::string attribute(AttributeId id) const { return graph->getAttributeValue<std::string>(id); }
    int32_t execute() const { return graph->getAttributeValue<int32_t>(A_EXECUTE); }
    using Calls = std::vector<std::string>;
};

TEST_F(ScriptedGraphEvaluationTest, SettingTheScriptInitialisesAndEvaluatesOnce) {
    add(NT_FLOAT, "made by the old script", graph);
    Node* in = add(NT_IN_FLOAT, "in", graph);
    Node* out = add(NT_OUT_FLOAT, "out", graph);
    setText(A_SCRIPT, "first");
    // One change of the text leads to one pass through making, initialising and evaluating, and
    // both request attributes are back at rest afterwards.
    EXPECT_EQ(calls.calls, (Calls{"make first", "init", "evaluate"}));
    EXPECT_EQ(execute(), 0);
    EXPECT_FALSE(graph->getAttributeValue<bool>(A_RELOAD));
    // The reset kept the input node and the linkers only.
    EXPECT_EQ(graph->items().size(), 3u);
    EXPECT_EQ(graph->items().count(in), 1u);
    EXPECT_EQ(graph->items().count(out), 1u);
    EXPECT_TRUE(graph->inputNode()->locked);
    // Only the input linker adds a pin to the input node; the output linker does not.
    ASSERT_EQ(graph->inputNode()->dynPinCount(), 1u) << "the input linker got its pin";

    calls.calls.clear();
    setText(A_SCRIPT, "second");
    // The old script is shut down before the new one is made, so the two are not alive side by
    // side.
    EXPECT_EQ(calls.calls, (Calls{"shutdown", "make second", "init", "evaluate"}));

    calls.calls.clear();
    setText(A_SCRIPT, "");
    // An empty text means no script: the old one is shut down, nothing is made in its place, and
    // the input node is unlocked.
    EXPECT_EQ(calls.calls, (Calls{"shutdown"}));
    EXPECT_EQ(graph->script(), nullptr);
    EXPECT_FALSE(graph->inputNode()->locked);
}

TEST_F(ScriptedGraphEvaluationTest, TheRequestsRunWhatTheyAskFor) {
    setText(A_SCRIPT, "s");
    struct Case {
        AttributeId id;
        int value;
        Calls expected;
    };
    // Execute 1 evaluates the live script, while execute 2 and a reload both replace it first,
    // even though the text has not changed.
    const Case cases[] = {
        {A_EXECUTE, 1, {"evaluate"}},
        {A_EXECUTE, 2, {"shutdown", "make s", "init", "evaluate"}},
        {A_RELOAD, 1, {"shutdown", "make s", "init", "evaluate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attribute " << c.id << " = " << c.value);
        // Clears the calls of the previous row; the request attributes need no such step because a
        // served request resets itself.
        calls.calls.clear();
        request(c.id, c.value);
        EXPECT_EQ(calls.calls, c.expected);
        EXPECT_EQ(execute(), 0);
        EXPECT_FALSE(graph->getAttributeValue<bool>(A_RELOAD));
    }
}

TEST_F(ScriptedGraphEvaluationTest, AFailedEvaluationShutsTheScriptDownUntilTheNextInitialisation) {
    calls.evaluateSucceeds = false;
    setText(A_SCRIPT, "s");
    // The failed evaluation is followed by a shutdown and the graph lets go of the script, so
    // there is nothing left to evaluate.
    EXPECT_EQ(calls.calls, (Calls{"make s", "init", "evaluate", "shutdown"}));
    EXPECT_EQ(graph->script(), nullptr);

    calls.calls.clear();
    request(A_EXECUTE, 1);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(execute(), 0) << "without a script the request is done";

    // A re-initialisation that fails to evaluate keeps its request, so the next evaluation tries again.
    request(A_EXECUTE, 2);
    EXPECT_EQ(calls.calls, (Calls{"make s", "init", "evaluate", "shutdown"}));
    EXPECT_EQ(execute(), 2);

    calls.calls.clear();
    calls.evaluateSucceeds = true;
    setText(A_SCRIPT, "t");
    // No shutdown comes first this time, since the failed script is already gone.
    EXPECT_EQ(calls.calls, (Calls{"make t", "init", "evaluate"}));
}

TEST_F(ScriptedGraphEvaluationTest, AFailedInitialisationRunsNoCallback) {
    calls.initSucceeds = false;
    setText(A_SCRIPT, "s");
    // A script that did not initialise gets neither an evaluation nor a shutdown, unlike one that
    // fails in its evaluation.
    EXPECT_EQ(calls.calls, (Calls{"make s", "init"}));
    EXPECT_EQ(graph->script(), nullptr);
    EXPECT_EQ(execute(), 0);
}

TEST_F(ScriptedGraphEvaluationTest, TheCallbacksTruthDecidesWhetherAChangeIsSent) {
    setText(A_SCRIPT, "s");
    for (bool changed : {true, false}) {
        calls.changed = changed;
        // The request is set anew in each round because serving it resets it to 0. onEvaluate is
        // then called directly, as its return value is what the test is about and the helpers do
        // not pass it on.
        graph->setAttributeValue(A_EXECUTE, int32_t(1));
        EXPECT_EQ(graph->onEvaluate(), changed);
    }
    setText(A_SCRIPT, "");
    // calls.changed is still false from the last round, so the true result comes from the graph
    // itself and not from a script.
    EXPECT_TRUE(graph->onEvaluate()) << "no script";
}

TEST_F(ScriptedGraphEvaluationTest, TheScriptFileIsReadWhenNamedAndOnReload) {
    graph->setAttributeValue(A_FILENAME, std::string("/p/main.lua"));
    graph->evaluate(false, true);
    EXPECT_EQ(attribute(A_SCRIPT), "main v1");
    // The file is read once, without the reload flag, and its text is copied into the script
    // attribute, from where it takes the same path as typed text.
    EXPECT_EQ(fileLoads, (Calls{"/p/main.lua"}));
    EXPECT_EQ(calls.calls, (Calls{"make main v1", "init", "evaluate"}));
    ASSERT_EQ(calls.moduleFolders.size(), 1u);
    EXPECT_EQ(calls.moduleFolders[0].getFullString(), "/p") << "a plain file's modules are next to it";
    EXPECT_TRUE(graph->isPlainFileScript());
    // The text of a plain file script is not saved with the graph; it becomes a saved attribute
    // again once the text is edited and the file dropped.
    EXPECT_FALSE(graph->isAttributeSaved(A_SCRIPT));

    // A reload reads the file again and re-initialises even when the text is the same.
    calls.calls.clear();
    request(A_RELOAD, 1);
    EXPECT_EQ(fileLoads, (Calls{"/p/main.lua", "/p/main.lua (reload)"}));
    EXPECT_EQ(calls.calls, (Calls{"shutdown", "make main v1", "init", "evaluate"}));

    // A changed file is picked up at the reload.
    mainText = "main v2";
    calls.calls.clear();
    request(A_RELOAD, 1);
    EXPECT_EQ(attribute(A_SCRIPT), "main v2");
    EXPECT_EQ(calls.calls, (Calls{"shutdown", "make main v2", "init", "evaluate"}));
}

TEST_F(ScriptedGraphEvaluationTest, APlainFileScriptStartsWithAnEmptyModuleList) {
    // The module file and the package stand for what an earlier script left behind; reading a
    // plain file has to clear both.
    graph->addRequiredModuleFile(FileName(std::string("/old/util.lua")));
    graph->setAttributeValue(A_REQUIRED_LUA_FILES_PACKAGE, std::string("/old.vlp"));
    graph->setAttributeValue(A_FILENAME, std::string("/p/main.lua"));
    graph->evaluate(false, true);
    const RefPtr<ConstRefArray<char const*>> files = graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray();
    // A null array and an array without entries both count as an empty list.
    EXPECT_TRUE(files == nullptr || files->size() == 0);
    EXPECT_EQ(attribute(A_REQUIRED_LUA_FILES_PACKAGE), "");
}

TEST_F(ScriptedGraphEvaluationTest, APackagedScriptKeepsItsModuleListAndHasNoModuleFolder) {
    graph->addRequiredModuleFile(FileName(std::string("util.lua")));
    // The package and the file name are both set before the one evaluation, so the loader is asked
    // for the file inside the package and not for a file of that name alone.
    graph->setAttributeValue(A_PACKAGE, std::string("/p/jobs.vlp"));
    graph->setAttributeValue(A_FILENAME, std::string("job.lua"));
    graph->evaluate(false, true);
    EXPECT_EQ(attribute(A_SCRIPT), "packaged job");
    ASSERT_EQ(calls.moduleFolders.size(), 1u);
    // With no folder to search, a packaged script depends on its module list, which is why the
    // list must survive here while a plain file clears it.
    EXPECT_TRUE(calls.moduleFolders[0].isEmpty());
    EXPECT_FALSE(graph->isPlainFileScript());
    const RefPtr<ConstRefArray<char const*>> files = graph->attributes().attribute(A_REQUIRED_LUA_FILENAMES).getStringArray();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->size(), 1u);
}

TEST_F(ScriptedGraphEvaluationTest, AMissingFileKeepsTheScriptText) {
    setText(A_SCRIPT, "typed");
    calls.calls.clear();
    graph->setAttributeValue(A_FILENAME, std::string("/p/none.lua"));
    graph->evaluate(false, true);
    EXPECT_EQ(attribute(A_SCRIPT), "typed");
    // The live script stays because its text is the same; the change of the file name merely
    // evaluates it once more.
    EXPECT_EQ(calls.calls, (Calls{"evaluate"})) << "nothing to re-initialise";
    EXPECT_EQ(graph->scriptFile(), nullptr);
}

TEST_F(ScriptedGraphEvaluationTest, EditingTheTextOfAFileScriptDropsTheFile) {
    graph->setAttributeValue(A_FILENAME, std::string("/p/main.lua"));
    graph->evaluate(false, true);
    ASSERT_TRUE(graph->isPlainFileScript());
    calls.calls.clear();
    setText(A_SCRIPT, "edited");
    // Typed text and a file cannot both be the source of the script, so an edit clears the file
    // name and makes the text a saved attribute.
    EXPECT_EQ(attribute(A_FILENAME), "");
    EXPECT_FALSE(graph->isPlainFileScript());
    EXPECT_TRUE(graph->isAttributeSaved(A_SCRIPT));
    EXPECT_EQ(calls.calls, (Calls{"shutdown", "make edited", "init", "evaluate"}));
    // A reload now has no file to read, but re-initialises the typed text.
    fileLoads.clear();
    calls.calls.clear();
    request(A_RELOAD, 1);
    EXPECT_TRUE(fileLoads.empty());
    EXPECT_EQ(calls.calls, (Calls{"shutdown", "make edited", "init", "evaluate"}));
}

TEST_F(ScriptedGraphEvaluationTest, TheInputNodeIsUnlockedWhileCallbacksRunAndLockedAfterASuccessfulEvaluation) {
    std::vector<bool> lockedSeen;
    calls.onInit = [&](ScriptedGraph& g) { lockedSeen.push_back(g.inputNode()->locked); };
    calls.onEvaluate = [&](ScriptedGraph& g) { lockedSeen.push_back(g.inputNode()->locked); };
    // Has to be set before the script is made, because the input node takes the value over at
    // initialisation.
    calls.evaluateAllChanges = true;
    setText(A_SCRIPT, "s");
    request(A_EXECUTE, 1);
    // The three entries are the initialisation and evaluation from setText and the evaluation from
    // the request. The last one shows that a node locked by the first evaluation is unlocked again
    // for the next.
    EXPECT_EQ(lockedSeen, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(graph->inputNode()->locked);
    EXPECT_TRUE(graph->inputNode()->evaluateAllChanges) << "copied from the script table at init";
}

TEST_F(ScriptedGraphEvaluationTest, ACopyInitialisesItsOwnScript) {
    Node* in = add(NT_IN_FLOAT, "in", graph);
    (void)in;
    setText(A_SCRIPT, "s");
    calls.calls.clear();
    auto* copy = dynamic_cast<ScriptedGraph*>(root.copyItem(graph, 0, nullptr, false));
    ASSERT_NE(copy, nullptr);
    // The copy makes and runs a script of its own, and the missing shutdown shows that the
    // original's script is left running.
    EXPECT_EQ(calls.calls, (Calls{"make s", "init", "evaluate"}));
    EXPECT_NE(copy->script(), nullptr);
    EXPECT_NE(copy->script(), graph->script());
    std::vector<Node*> inputs;
    copy->findNodes(NT_SCRIPT_INPUT, inputs, false);
    // The input node came over with the copied items, so initialising the copy must not add a
    // second one.
    EXPECT_EQ(inputs.size(), 1u);
    EXPECT_EQ(copy->inputPinInfos().size(), graph->inputPinInfos().size());

    calls.calls.clear();
    root.deleteItem(copy, false);
    // A single shutdown is the copy's; the original is deleted later by the fixture.
    EXPECT_EQ(calls.calls, (Calls{"shutdown"})) << "a deleted graph shuts its script down";
}

TEST_F(ScriptedGraphEvaluationTest, WithoutAScriptingHostNothingRuns) {
    // Needs no restoring here, since the fixture's destructor puts back the factory from before
    // the test.
    setGraphScriptFactory(nullptr);
    setText(A_SCRIPT, "s");
    // Without a factory no script can be made, and the request counts as done instead of waiting
    // for a host.
    EXPECT_EQ(graph->script(), nullptr);
    EXPECT_EQ(execute(), 0);
}

// Keeps a copy of every request and answers with a fixed path, so a test can check both what was
// asked and what came back.
class RecordingChooser : public FileChooser {
public:
    std::vector<FileChooseRequest> requests;
    FileName browseForFile(const FileChooseRequest& request) override {
        requests.push_back(request);
        return FileName(std::string("/p/chosen.lua"));
    }
};

TEST_F(ScriptedGraphEvaluationTest, TheChooserAsksForALuaFileAndTheInsideIsOpenOnlyToDevelopers) {
    EXPECT_TRUE(graph->chooseFile("").isEmpty()) << "no chooser installed";
    RecordingChooser chooser;
    FileChooser* chooserBefore = AppServices::setFileChooser(&chooser);
    graph->setAttributeValue(A_FILENAME, std::string("/p/main.lua"));
    EXPECT_EQ(graph->chooseFile("").getFullString(), "/p/chosen.lua");
    graph->chooseFile("job");
    // The chooser is a local object, so the previous one is put back before the first assertion
    // that could leave the test early.
    AppServices::setFileChooser(chooserBefore);
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].title, "Select script file");
    // A name passed to chooseFile is appended to the title after a colon; an empty one leaves the
    // plain title.
    EXPECT_EQ(chooser.requests[1].title, "Select script file: job");
    EXPECT_EQ(chooser.requests[0].wildcards, "*.lua");
    EXPECT_TRUE(chooser.requests[0].forOpening);
    EXPECT_EQ(chooser.requests[0].folderPreference, A_LAST_SCRIPT_DIRECTORY);
    EXPECT_EQ(chooser.requests[0].initialFile.getFullString(), "/p/main.lua");

    EXPECT_FALSE(graph->isInspectable()) << "no local preferences";
    Node* preferences = add(NT_LOCAL_APP_PREFS, "preferences");
    ASSERT_NE(preferences, nullptr);
    Node* before = AppServices::setLocalPreferences(preferences);
    // Having preferences is not enough, because the developer mode is off until it is set.
    EXPECT_FALSE(graph->isInspectable());
    preferences->setAttributeValue(A_SCRIPT_DEVELOPER_MODE, true);
    EXPECT_TRUE(graph->isInspectable());
    AppServices::setLocalPreferences(before);
}

// A graph with the float inputs a and b fed by value nodes of the scene.
class ScriptedGraphInputChangeTest : public ScriptedGraphEvaluationTest {
protected:
    // The linkers go into the graph that the base class constructor has already made, so these
    // initialisers can rely on it.
    Node* a = add(NT_IN_FLOAT, "a", graph);
    Node* b = add(NT_IN_FLOAT, "b", graph);
    Node* valueA = add(NT_FLOAT, "value a");
    Node* valueB = add(NT_FLOAT, "value b");
    std::vector<std::string> seen;

    ScriptedGraphInputChangeTest() {
        // The inputs are connected before the script is set, so the first evaluation uses up their
        // initial changes. Clearing both lists afterwards gives each test a quiet start.
        connectInput(a, valueA);
        connectInput(b, valueB);
        // Adds one string per evaluation with a letter for each flag that is set: both inputs
        // changed gives "ab", the time alone "t", and no flag an empty string.
        calls.onEvaluate = [this](ScriptedGraph& g) {
            seen.push_back(std::string(g.inputWasChanged(a) ? "a" : "") + (g.inputWasChanged(b) ? "b" : "") +
                           (g.timeWasChanged() ? "t" : ""));
        };
        setText(A_SCRIPT, "s");
        seen.clear();
        calls.calls.clear();
    }
    void connectInput(Node* linker, Node* source) {
        // The linker's input, the graph's input pin, takes the scene's value node.
        NodePin* pin = linker->pin(P_INPUT);
        // A fatal assertion needs a function returning void and cannot stand in a constructor,
        // which is why this is a helper. On failure it leaves the helper only.
        ASSERT_NE(pin, nullptr);
        pin->connectTo(source, 0);
    }
    // Writes the attribute directly, so the change and dirty marks are set by hand before the node
    // is evaluated and the graph behind it hears of the change.
    static void setValue(Node* node, float value) {
        node->attributes().attribute(A_VALUE).setFloat(value);
        node->attributes().attribute(A_VALUE).setChanged(true);
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
};

TEST_F(ScriptedGraphInputChangeTest, AChangedInputRunsTheScriptOnceAndIsTheOneReportedChanged) {
    setValue(valueB, 2.0f);
    EXPECT_EQ(calls.calls, (Calls{"evaluate"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    setValue(valueA, 3.0f);
    // The second entry is "a" and not "ab", so the flag of the earlier change did not carry over.
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(graph->inputWasChanged(a)) << "the flags are cleared after the evaluation";
    EXPECT_FALSE(graph->inputWasChanged(valueA)) << "not a linker of the graph";
}

TEST_F(ScriptedGraphInputChangeTest, FollowedTimeChangesRunTheScriptWithTheTimeFlagSet) {
    root.updateTime(1.0f, false);
    EXPECT_TRUE(seen.empty()) << "time changes are not followed yet";

    calls.onInit = [](ScriptedGraph& g) { g.setEvaluateTimeChanges(true, {0.0f, 2.0f}); };
    // The new callback runs only at initialisation, so the script is re-initialised with execute
    // 2. That also evaluates it, hence the clearing of the list below.
    request(A_EXECUTE, 2);
    seen.clear();
    EXPECT_EQ(root.animationTimeSpan().y, 2.0f) << "the interval reaches the scene's animation interval";
    root.updateTime(1.5f, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"t"}));
    EXPECT_FALSE(graph->timeWasChanged()) << "reset after the evaluation";

    // Switched off by the script, the next time change runs nothing.
    calls.onEvaluate = [](ScriptedGraph& g) { g.setEvaluateTimeChanges(false, {0.0f, 0.0f}); };
    // The script has to run once more to switch the time changes off.
    request(A_EXECUTE, 1);
    calls.calls.clear();
    // 0.5 lies within the earlier interval of 0 to 2, so the silence comes from the switch and not
    // from the time being out of range.
    root.updateTime(0.5f, false);
    EXPECT_TRUE(calls.calls.empty());
}

}  // namespace
}  // namespace nodetypes_test
