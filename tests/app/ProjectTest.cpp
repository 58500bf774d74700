// The project: a new project, display names, loading scenes and packages with their failures, the upgrade
// of old render targets, change tracking with listeners, the search index and script storage nodes.
#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "foundation/MessageBox.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Runs ApplicationProject against real change and undo objects, with doubles for the project
// manager and the message boxes. The fixture installs these services for the length of each test,
// so a project is created only inside a test body, once they are in place. Scenes and packages are
// written to a temporary folder and loaded by path; failures are then read from the recorded
// messages, the captured log and the state the project is left in. Further tests edit the graph
// directly and watch the listener counts or the search index.
struct ShownMessage {
    std::string title, text;
    int kind;
};

// Takes the place of the global message presenter while it lives and keeps each message in a list,
// so that no window opens and a test can check the wording.
class RecordingMessageBoxes : public MessageBoxPresenter {
public:
    std::vector<ShownMessage> shown;
    // Messages reach a presenter only in mode 0, the mode of the running application.
    RecordingMessageBoxes() : previous_(setMessageBoxPresenter(this)), previousMode_(messageMode()) { setMessageMode(0); }
    ~RecordingMessageBoxes() override {
        // Mode and presenter are global, so both have to be put back or later tests would run with
        // this object's settings. The mode goes first, the reverse of the order in which they were
        // set.
        setMessageMode(previousMode_);
        setMessageBoxPresenter(previous_);
    }
    void show(const std::string& title, const std::string& text, juce::Component*, int kind) override {
        shown.push_back({title, text, kind});
    }

private:
    // Initialising this member is what installs the recorder: setMessageBoxPresenter() hands back
    // the presenter it replaces, which the destructor needs.
    MessageBoxPresenter* previous_;
    int previousMode_;
};

// Keeps separate counts for changes and saves, so a test can tell a listener called twice from one
// called once.
class CountingListener : public ProjectListener {
public:
    int changed = 0, saved = 0;
    void projectChanged(ApplicationProject&) override { ++changed; }
    void projectSaved(ApplicationProject&) override { ++saved; }
};

class ProjectManagerOf : public ProjectManager {
public:
    // Null until a test sets it, and not owned. A test that points it at a local project must
    // clear it again before that project goes.
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

class ProjectTest : public ::testing::Test {
protected:
    ChangeManager changes;
    ProjectManagerOf projects;
    ApplicationUndoHistory history;
    // Declared after the three objects whose addresses it takes, so it is destroyed before them.
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &history};
    RecordingMessageBoxes boxes;
    TempDir dir;

    // Creates no folders, so the name has to be that of a file directly in the temporary folder.
    std::string file(const std::string& name, const std::string& bytes) {
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }
};

TEST_F(ProjectTest, NewProjectIsAnEmptyUnnamedScene) {
    ApplicationProject project;
    EXPECT_EQ(project.rootGraph()->name(), "Scene");
    EXPECT_TRUE(project.rootGraph()->items().empty());
    EXPECT_TRUE(project.fileName().isEmpty());
    EXPECT_TRUE(project.projectFile().isEmpty());
    EXPECT_EQ(project.displayName(), "Unnamed Project");
    EXPECT_EQ(project.version(), 3040000u);
    EXPECT_FALSE(project.isModified());
    EXPECT_NE(project.projectSettings(), nullptr);
    EXPECT_NE(project.previewRenderTarget(), nullptr);
    EXPECT_TRUE(project.reset());
}

TEST_F(ProjectTest, LoadedSceneShowsItsFileNameWithoutSuffix) {
    const std::string path = file("My Scene.vls",
                                  "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
                                  "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n");
    ApplicationProject project;
    // Puts one step into the history first; without it the later check that nothing can be undone
    // would hold even if loading left the history alone.
    history.beginTransaction();
    history.recordItemCreation(project.rootGraph());
    history.endTransaction();
    ASSERT_TRUE(project.load(FileName(path), nullptr, nullptr, nullptr));
    EXPECT_EQ(project.displayName(), "My Scene");
    EXPECT_EQ(project.projectFile().getFullString(), path);  // what render metadata names
    EXPECT_TRUE(project.loaded());
    EXPECT_FALSE(project.packaged());
    // Loading creates items in the graph, yet that must not count as a change by the user.
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(project.rootGraph()->items().size(), 1u);
    EXPECT_FALSE(history.canUndo());  // loading starts a fresh history
    EXPECT_TRUE(boxes.shown.empty());

    ApplicationProject named;
    // The result is ignored on purpose: what matters is that the name of a file that couldn't be
    // loaded isn't kept.
    named.load(FileName("/a/b/My Scene.vls"), nullptr, nullptr, nullptr);
    EXPECT_EQ(named.displayName(), "Unnamed Project");  // a failed load leaves an empty project
}

TEST_F(ProjectTest, LoadFailuresShowTheirMessageAndLeaveAnEmptyProject) {
    const std::string missing = (dir / "missing.vls").string();
    // The graph element is closed by a tag of another name, which makes the document malformed, so
    // the failure comes from parsing and not from reading.
    const std::string broken = file("broken.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap></VLS2>");
    // The suffix in capitals still selects the package route: the expected message speaks of a
    // package and not of a VLS file.
    const std::string notPackage = file("scene.TARQ", "not a package");
    const std::string noProject = (dir / "empty.tarq").string();
    {
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(noProject), 1, false);
        ASSERT_TRUE(package);
        const char bytes[] = "x";
        ASSERT_TRUE(package->writeFile(FileName("assets/x.txt"), bytes, 1));
        // The package has to be closed before the load below opens it. It is a valid package whose
        // one entry isn't a project file, unlike scene.TARQ, which is no package at all.
        ASSERT_TRUE(package->close());
    }
    struct Case {
        // An empty text means that the wording isn't checked, as for the parse error, where only
        // the title is compared.
        std::string path, title, text;
    };
    const Case cases[] = {
        {missing, "Error during loading of VeltraRender scene:", "Could not read VLS file '" + missing + "'."},
        {broken, "Error parsing VeltraRender scene:", ""},
        {notPackage, "Error during loading of VeltraRender scene:", "Could not open package '" + notPackage + "'."},
        {noProject, "Error during loading of VeltraRender scene:",
         "Package '" + noProject + "' doesn't contain a valid project file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The recorder lives as long as the test, so the messages of the previous case have to go
        // before exactly one is expected again.
        boxes.shown.clear();
        ApplicationProject project;
        LogCapture log;
        EXPECT_FALSE(project.load(FileName(c.path), nullptr, nullptr, nullptr));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, c.title);
        if (!c.text.empty()) {
            EXPECT_EQ(boxes.shown[0].text, c.text);
        }
        EXPECT_EQ(boxes.shown[0].kind, 1);
        EXPECT_TRUE(log.contains("Load of project \"" + c.path + "\" failed"));
        // From here on the state is compared with that of a new project: no file name, no items
        // and version 3040000, with nothing left over from the failed file.
        EXPECT_TRUE(project.fileName().isEmpty());
        EXPECT_TRUE(project.rootGraph()->items().empty());
        EXPECT_EQ(project.version(), 3040000u);
        EXPECT_FALSE(project.loaded());
        EXPECT_FALSE(project.packaged());
    }
}

TEST_F(ProjectTest, PackageWithProjectFileLoadsAsPackaged) {
    const std::string path = (dir / "scene.TARQ").string();
    {
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(path), 1, false);
        ASSERT_TRUE(package);
        const std::string scene = "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
                                  "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n";
        // The loader finds the scene by this entry name; a package without it fails, as the case
        // of empty.tarq above shows.
        ASSERT_TRUE(package->writeFile(FileName("project.vls"), scene.data(), scene.size()));
        ASSERT_TRUE(package->close());
    }
    ApplicationProject project;
    ASSERT_TRUE(project.load(FileName(path), nullptr, nullptr, nullptr));
    EXPECT_TRUE(project.packaged());
    EXPECT_EQ(project.rootGraph()->items().size(), 1u);
}

TEST_F(ProjectTest, OldScenesGainAnimationSettingsOnEveryRenderTarget) {
    // The two versions lie on either side of the upgrade's limit: 3000006 is still upgraded,
    // 3000007 is left as it is.
    for (const char* version : {"3000006", "3000007"}) {
        SCOPED_TRACE(version);
        const std::string path =
            file(std::string("old") + version + ".vls",
                 std::string("<?xml version='1.0'?>\n<VLS2 version='") + version +
                     "'>\n <graph id='1' type='1'>\n  <node id='2' type='56' name='outer'/>\n"
                     "  <graph id='3' type='1' name='inner'>\n   <node id='4' type='56' name='nested'/>\n"
                     "  </graph>\n </graph>\n</VLS2>\n");
        ApplicationProject project;
        ASSERT_TRUE(project.load(FileName(path), nullptr, nullptr, nullptr));
        std::vector<Node*> targets, animations;
        // The search has to reach into the graph "inner" too, otherwise only "outer" would be
        // found and the count would be 1.
        project.rootGraph()->findNodes(NT_RENDERTARGET, targets, true);
        ASSERT_EQ(targets.size(), 2u);
        int gained = 0;
        for (Node* target : targets) {
            // Looks at the item the pin itself owns, which is null if the target gained nothing;
            // that is the expected outcome for 3000007.
            NodeItem* owned = target->pin(P_ANIMATION)->ownedItem();
            if (owned != nullptr && owned->isNode() && owned->asNode().type() == NT_ANIMATION_SETTINGS) ++gained;
        }
        const bool old = std::string(version) == "3000006";
        EXPECT_EQ(gained, old ? 2 : 0);
        // The project reports the version of the file it came from, even after the upgrade has
        // added nodes.
        EXPECT_EQ(project.version(), old ? 3000006u : 3000007u);
    }
}

TEST_F(ProjectTest, FirstChangeTellsEachListenerOnceAndOtherGraphsNothing) {
    ApplicationProject project;
    projects.project = &project;
    CountingListener a, b;
    project.addListener(&a);
    project.addListener(&b);
    project.removeListener(&b);
    // After this, b is added once more and must be registered exactly once. A leftover
    // registration would make b.changed 2 instead of 1 further down.
    project.removeListener(&b);  // not there any more: nothing changes
    project.addListener(&b);

    // A root graph of its own that belongs to no project, so creating a node in it must leave the
    // project unmodified.
    RootNodeGraph clipboard(standardGraphInfo(), "clipboard", kCurrentSceneVersion);
    clipboard.createNode(NT_TEX_MULTIPLY, 0, "copied", false, false, {0, 0});
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(a.changed, 0);

    Node* node = project.rootGraph()->createNode(NT_TEX_MULTIPLY, 0, "n", false, false, {0, 0});
    // Creating the node and moving it are two changes, but only the first one after an unmodified
    // state is announced, so both counts stay at 1.
    node->setPosition({5, 5});
    EXPECT_TRUE(project.isModified());
    EXPECT_EQ(a.changed, 1);
    EXPECT_EQ(b.changed, 1);

    // A change inside an item owned by a pin climbs to the scene as well.
    project.reset();
    Node* inner = node->pin(P_TEXTURE1)->createNode(NT_TEX_MULTIPLY, 0, "inner", false, false, {0, 0});
    ASSERT_NE(inner, nullptr);
    // After the reset the next change counts as a first one again, which takes the count from 1 to
    // 2.
    EXPECT_EQ(a.changed, 2);
    project.notifySaved();
    EXPECT_EQ(b.saved, 1);
    // The project is a local and is destroyed before the fixture's members, so the manager must
    // not keep pointing at it.
    projects.project = nullptr;
}

TEST_F(ProjectTest, RenamedItemIsFoundUnderItsNewNameOnly) {
    ApplicationProject project;
    Node* keep = project.rootGraph()->createNode(NT_TEX_MULTIPLY, 0, "keeper", false, false, {0, 0});
    Node* node = project.rootGraph()->createNode(NT_TEX_MULTIPLY, 0, "oldname", false, false, {0, 0});
    NodeGraph* closed = project.rootGraph()->createGraph(GT_STANDARD, 0, "group", false, {0, 0});
    closed->createNode(NT_TEX_MULTIPLY, 0, "deep", false, false, {0, 0});
    // Pins added at run time get index entries of their own; this one borrows the description of
    // an existing pin and differs by its name.
    NodePin* dynamic = node->addDynamicPin(node->pin(P_TEXTURE1)->info(), "extraPin", false, false);
    ASSERT_NE(dynamic, nullptr);

    // The reference stays in use for the whole test. Calling searchIndex() again brings the same
    // index up to date, which is why the later calls discard their result.
    SearchIndex& index = project.searchIndex();
    ASSERT_EQ(index.find("keeper").size(), 1u);
    // Upper case and a part of the name are enough for a match. The address is kept to show later
    // that updating the index leaves the entries of untouched items in place instead of rebuilding
    // them.
    const SearchIndexEntry* keptBefore = index.find("KEEP").front().get();
    ASSERT_EQ(index.find("deep").size(), 1u);
    ASSERT_EQ(index.find("extrapin").size(), 1u);
    EXPECT_EQ(index.find("extrapin")[0]->displayText(), "extraPin [pin of oldname]\n");

    node->setName("newname");
    project.searchIndex();
    EXPECT_TRUE(index.find("oldname").empty());
    // The text lies in the middle of "newname", so matches aren't limited to the beginning of a
    // name.
    const auto found = index.find("ewnam");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->displayText(), std::string("newname [") + node->typeDefaultName() + "]\n");
    EXPECT_EQ(index.find("keeper").front().get(), keptBefore);
    // The pin entry keeps the node name it was made with until the pin itself is renamed.
    EXPECT_EQ(index.find("extrapin")[0]->displayText(), "extraPin [pin of oldname]\n");

    project.rootGraph()->deleteItem(keep, false);
    project.searchIndex();
    EXPECT_TRUE(index.find("keeper").empty());
}

TEST_F(ProjectTest, ScriptStorageNodesAreFoundByName) {
    ApplicationProject project;
    // Looking a name up doesn't create the node: the first search gives null, and only
    // createScriptStorageNode() makes the string node that the second one finds.
    EXPECT_EQ(project.findScriptStorageNode("state"), nullptr);
    Node* made = project.createScriptStorageNode("state");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type(), NT_STRING);
    EXPECT_EQ(project.findScriptStorageNode("state"), made);
}

}  // namespace
