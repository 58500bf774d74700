// The application settings graph: its five fixed nodes, the repair on evaluation, the protected nodes through
// both faces, the preference slots, and the preference helpers (last directory, recent files, device
// configuration, import settings dialog) with a dialog double.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "SceneFixture.h"
#include "foundation/RefArrays.h"
#include "services/AppServices.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/SettingsServices.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Lists types in the graph's item order, so a comparison checks order as well as content. An item
// that is not a node appears as NT_UNKNOWN, which also keeps the cast to Node away from nested
// graphs.
std::vector<NodeType> nodeTypes(const NodeGraph& graph) {
    std::vector<NodeType> types;
    for (const auto& [item, index] : graph.items())
        types.push_back(item->isNode() ? static_cast<Node*>(item)->type() : NT_UNKNOWN);
    return types;
}

// The graph is built anew for each test and stands apart from the scene's root graph. Its
// constructor alone must create the fixed nodes, as the first test makes no evaluation.
class ApplicationSettingsGraphTest : public SceneTest {
protected:
    ApplicationSettingsGraph graph;
};

TEST_F(ApplicationSettingsGraphTest, NewGraphHoldsTheFiveFixedNodesAndFillsTheSlots) {
    EXPECT_EQ(nodeTypes(graph), (std::vector<NodeType>{NT_LOCAL_APP_PREFS, NT_SPLIT_PANE, NT_IMPORT_ALEMBIC_PREFS,
                                                       NT_IMPORT_OBJ_PREFS, NT_IMPORT_VDB_PREFS}));
    EXPECT_EQ(graph.findFirstNode(NT_SPLIT_PANE)->name(), "Root Split Pane");
    EXPECT_EQ(graph.project(), nullptr);
    // The preference slots are reached through static functions, so they must point at the nodes
    // of this very graph and not at equal nodes elsewhere.
    EXPECT_EQ(AppServices::localPreferences(), graph.localPreferencesNode());
    EXPECT_EQ(AppServices::objImportPreferences(), graph.findFirstNode(NT_IMPORT_OBJ_PREFS));
    EXPECT_EQ(AppServices::alembicImportPreferences(), graph.findFirstNode(NT_IMPORT_ALEMBIC_PREFS));
    EXPECT_EQ(AppServices::vdbImportPreferences(), graph.findFirstNode(NT_IMPORT_VDB_PREFS));
}

// Adds a duplicate of a fixed type, a node of a foreign type and a nested graph, which makes eight
// items. Evaluation must bring them back to five.
TEST_F(ApplicationSettingsGraphTest, EvaluationKeepsTheFirstOfEachTypeAndDeletesTheRest) {
    Node* first = graph.localPreferencesNode();
    graph.createNode(NT_LOCAL_APP_PREFS, 0, "", false, true, {0, 0});
    graph.createNode(NT_FLOAT, 0, "", false, true, {0, 0});
    graph.createGraph(GT_STANDARD, 0, "", false, {0, 0});
    // The repair covers names too: the split pane must get its fixed name back.
    graph.findFirstNode(NT_SPLIT_PANE)->setName("renamed");
    graph.onEvaluate();
    EXPECT_EQ(graph.items().size(), 5u);
    // Comparing pointers shows that the earlier node survived and the later duplicate went, so
    // pointers to the preferences node stay valid across a repair.
    EXPECT_EQ(graph.localPreferencesNode(), first);
    EXPECT_EQ(graph.findFirstNode(NT_SPLIT_PANE)->name(), "Root Split Pane");
}

// Only these two nodes are protected; import preferences may be deleted, as the next test does.
// The graph and its owner interface are separate entry points, so each has to refuse on its own.
TEST_F(ApplicationSettingsGraphTest, ProtectedNodesAreRefusedThroughTheGraphAndTheOwner) {
    NodeItemOwner* owner = graph.asOwner();
    for (Node* node : {graph.localPreferencesNode(), graph.findFirstNode(NT_SPLIT_PANE)}) {
        graph.deleteItem(node, false);
        owner->deleteItem(node, false);
        EXPECT_EQ(graph.replaceByNode(node, NT_FLOAT, false, false, true), nullptr);
        EXPECT_EQ(owner->replaceByNode(node, NT_FLOAT, false, false, true), nullptr);
        EXPECT_EQ(owner->replaceByGraph(node, GT_STANDARD, false, false), nullptr);
        // Checked after all the attempts on this node, so one that slipped through would show
        // here.
        EXPECT_TRUE(graph.owns(node));
    }
    // A null node is answered with null, like a refusal, and leaves the five items in place.
    EXPECT_EQ(graph.replaceByNode(nullptr, NT_FLOAT, false, false, true), nullptr);
    EXPECT_EQ(graph.items().size(), 5u);
}

// Deleting the node must empty its slot at once, or callers would hold a pointer to a deleted
// node. The next evaluation creates a new node and fills the slot again.
TEST_F(ApplicationSettingsGraphTest, DeletedImportPreferencesAreRecreatedByTheNextEvaluation) {
    Node* obj = graph.findFirstNode(NT_IMPORT_OBJ_PREFS);
    graph.asOwner()->deleteItem(obj, false);
    EXPECT_EQ(graph.findFirstNode(NT_IMPORT_OBJ_PREFS), nullptr);
    EXPECT_EQ(AppServices::objImportPreferences(), nullptr);
    graph.onEvaluate();
    ASSERT_NE(graph.findFirstNode(NT_IMPORT_OBJ_PREFS), nullptr);
    EXPECT_EQ(AppServices::objImportPreferences(), graph.findFirstNode(NT_IMPORT_OBJ_PREFS));
}

// Volumes, geometry, images and scripts each have a directory of their own, and a geometry archive
// graph shares the one for meshes. The other items here, and null, fall back to the project
// directory.
TEST_F(ApplicationSettingsGraphTest, LastDirectoryAttributeFollowsTheItemKind) {
    struct Case {
        NodeItem* item;
        AttributeId expected;
    };
    const Case cases[] = {
        {add(NT_GEO_VOLUME), A_LAST_VOLUME_DIRECTORY},
        {add(NT_GEO_MESH), A_LAST_GEOMETRY_DIRECTORY},
        {add(NT_TEX_IMAGE), A_LAST_IMAGE_DIRECTORY},
        {add(NT_RENDERTARGET), A_LAST_PROJECT_DIRECTORY},
        {addGraph(GT_SCRIPTED), A_LAST_SCRIPT_DIRECTORY},
        {addGraph(GT_GEOMETRYARCHIVE), A_LAST_GEOMETRY_DIRECTORY},
        {addGraph(GT_STANDARD), A_LAST_PROJECT_DIRECTORY},
        {nullptr, A_LAST_PROJECT_DIRECTORY},
    };
    for (const Case& c : cases) EXPECT_EQ(lastDirectoryAttribute(c.item), c.expected);
}

// Works on real files, because addRecentFile() ignores names that do not exist. Fifteen entries
// fill the list, so one more must push out the last.
class RecentFilesTest : public ApplicationSettingsGraphTest {
protected:
    // The process id and the address of the test object go into the name, which keeps test
    // programs running at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("veltra_recent_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::vector<std::string> files;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < 15; ++i) {
            // The index is also the age: files[0] stands at the front as the most recent and
            // files[14] at the end as the oldest.
            files.push_back((folder / std::string("p").append(std::to_string(i)).append(".vls")).string());
            std::ofstream(files.back()) << "x";
        }
        setList(files);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Node& preferences() { return *graph.localPreferencesNode(); }
    // The pointers in texts borrow from the strings of the list argument, so those strings must
    // stay alive and unchanged while the array is being stored.
    void setList(const std::vector<std::string>& list) {
        std::vector<const char*> texts;
        for (const std::string& text : list) texts.push_back(text.c_str());
        preferences().attributes().attribute(A_RECENT_PROJECT_FILES).setStringArray(
            RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(texts.data(), texts.size())));
    }
    // Copies the texts into strings, so tests compare content rather than pointers and keep the
    // result after the attribute changes.
    std::vector<std::string> list() {
        std::vector<std::string> result;
        for (const char* text : *preferences().attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray())
            result.emplace_back(text);
        return result;
    }
};

// The entry is moved, not added a second time. The expected order is 2, 0, 1, 3 and so on to 14,
// still fifteen entries.
TEST_F(RecentFilesTest, AnExistingFileMovesToTheFrontOfAFullList) {
    addRecentFile(preferences(), A_RECENT_PROJECT_FILES, FileName(files[2]));
    std::vector<std::string> expected{files[2]};
    for (size_t i = 0; i < files.size(); ++i)
        if (i != 2) expected.push_back(files[i]);
    EXPECT_EQ(list(), expected);
}

TEST_F(RecentFilesTest, ANewFileDropsTheOldestEntry) {
    const std::string fresh = (folder / "new.vls").string();
    // The file has to exist before the call, or its name would be ignored.
    std::ofstream(fresh) << "x";
    addRecentFile(preferences(), A_RECENT_PROJECT_FILES, FileName(fresh));
    const std::vector<std::string> result = list();
    ASSERT_EQ(result.size(), 15u);
    EXPECT_EQ(result.front(), fresh);
    // The sixteenth name pushes out files[14], which leaves files[13] at the end.
    EXPECT_EQ(result.back(), files[13]);
}

// Three ways to be refused: a path that is not absolute, an absolute path with no file behind it,
// and a path that exists but is a folder. The whole list is compared, so neither order nor content
// may change.
TEST_F(RecentFilesTest, RelativeMissingOrFolderNamesLeaveTheListUnchanged) {
    for (const std::string& name : {std::string("relative/p1.vls"), (folder / "missing.vls").string(),
                                    folder.string()}) {
        addRecentFile(preferences(), A_RECENT_PROJECT_FILES, FileName(name));
        EXPECT_EQ(list(), files) << name;
    }
}

// The three index lists differ from one another, so a list stored under the wrong attribute would
// show. The active indices 0 and 2 leave a gap, which tells a device index from a position in the
// list.
class FakeDeviceSelection : public RenderDeviceAccess {
public:
    int activeDeviceCount() const override { return 2; }
    void startRenderThreads() override {}
    bool isRenderThread() const override { return false; }
    std::vector<int> activeDeviceIndices() const override { return {0, 2}; }
    std::vector<int> priorityDeviceIndices() const override { return {2}; }
    std::vector<int> tonemapDeviceIndices() const override { return {0}; }
};

TEST_F(ApplicationSettingsGraphTest, DeviceConfigurationLandsInTheThreeLists) {
    FakeDeviceSelection devices;
    RenderDeviceAccess* before = SettingsServices::setDeviceAccess(&devices);
    Node& preferences = *graph.localPreferencesNode();
    saveRenderDeviceConfig(preferences);
    // Put the former access object back before the checks, since devices is a local object and
    // must not stay registered after the test.
    SettingsServices::setDeviceAccess(before);
    const auto values = [&](AttributeId id) {
        auto array = preferences.attributes().attribute(id).getIntArray();
        return std::vector<int>(array->begin(), array->end());
    };
    EXPECT_EQ(values(A_ACTIVE_RENDER_DEVICES_LIST), (std::vector<int>{0, 2}));
    EXPECT_EQ(values(A_RENDER_PRIORITY_LIST), (std::vector<int>{2}));
    EXPECT_EQ(values(A_TONEMAP_RENDER_DEVICES_LIST), (std::vector<int>{0}));
}

// Records the title and, on OK, changes one value of the working copy.
class DialogDouble : public SettingsDialogRunner {
public:
    int answer = kOk;
    std::string title;
    ImportSettingsContext context;
    int showSettingsDialog(const std::string& dialogTitle, AttributeSet& values, bool, bool,
                           const ImportSettingsContext& importContext) override {
        title = dialogTitle;
        context = importContext;
        // Written whatever the answer is. In the cancel test this shows that the edit reaches only
        // the working copy and is dropped with it.
        values.attribute(A_GEOIMP_SCALE_UNIT).setInt(7);
        return answer;
    }
};

// Installs the dialog double for the life of the test object. The destructor body runs before the
// members are destroyed, so the former runner is back in place before dialog goes away.
class ImportSettingsDialogTest : public ApplicationSettingsGraphTest {
protected:
    DialogDouble dialog;
    // Must stay below dialog: members are initialised in the order they are declared, and this one
    // registers the address of dialog.
    SettingsDialogRunner* before = SettingsServices::setDialogRunner(&dialog);
    Node* mesh = add(NT_GEO_MESH);
    ~ImportSettingsDialogTest() override { SettingsServices::setDialogRunner(before); }
    // The .obj ending matters, because the choice of options offered depends on the kind of file.
    // The folders let the title test show that only the file name is used.
    void SetUp() override { mesh->attributes().attribute(A_FILENAME).setString("/models/cars/file.obj"); }
    int scaleUnit() { return mesh->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt(); }
};

// The double sets the scale unit to 7 on its copy; after OK the mesh itself must hold that 7.
TEST_F(ImportSettingsDialogTest, OkAppliesTheEditedValues) {
    EXPECT_TRUE(showImportSettingsDialog(mesh));
    EXPECT_EQ(dialog.title, "Import settings for file.obj");
    EXPECT_EQ(scaleUnit(), 7);
    // The dialog learns the item's file and offers only the smoothing-groups choice of the OBJ options.
    EXPECT_EQ(dialog.context.file.toString(), "/models/cars/file.obj");
    EXPECT_TRUE(dialog.context.smoothGroupsOnly);
}

TEST_F(ImportSettingsDialogTest, CancelOrNoDialogLeavesTheItemUnchanged) {
    const int original = scaleUnit();
    dialog.answer = 0;
    EXPECT_FALSE(showImportSettingsDialog(mesh));
    EXPECT_EQ(scaleUnit(), original);
    // With no runner installed the call must return false, just as after a cancel. The fixture's
    // destructor later restores the runner that was there before the test.
    SettingsServices::setDialogRunner(nullptr);
    EXPECT_FALSE(showImportSettingsDialog(mesh));
    EXPECT_EQ(scaleUnit(), original);
}

}  // namespace
}  // namespace nodetypes_test
