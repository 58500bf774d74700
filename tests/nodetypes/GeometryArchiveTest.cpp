// The geometry archive graph with a fake importer: which changes import again, restore on a failed open,
// clearing the generated content, unloading, the editable items, the winding upgrade and the balanced
// undo suspension.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "nodes/AssetLoadFailures.h"
#include "nodes/NodePin.h"
#include "nodes/UndoHistory.h"
#include "services/AppServices.h"
#include "services/FileChooser.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/GeometryArchive.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Stands for an opened file without reading one. It keeps its own copy of the name, so the
// reference returned by fileName() is valid as long as the archive object lives.
class FakeArchive : public SceneArchive {
public:
    explicit FakeArchive(const PackagedFileName& name) : name_(name) {}
    const PackagedFileName& fileName() const override { return name_; }
    bool isOpen() const override { return true; }

private:
    PackagedFileName name_;
};

// Opens every file but "broken.abc"; an import makes a mesh and reuses (or makes) the "Geometry" linker.
class FakeImporter : public SceneArchiveImporter {
public:
    int imports = 0;
    // The suspension depth found during the latest import. It has to be taken inside importScene,
    // because it is back at 0 once the evaluation ends.
    int suspensionSeen = 0;
    std::shared_ptr<SceneArchive> openArchive(const PackagedFileName& name) override {
        // Returning null is how an importer reports a failed open. Only the file part is compared,
        // so the folder in the test paths plays no role.
        if (name.file.getFileString() == "broken.abc") return nullptr;
        return std::make_shared<FakeArchive>(name);
    }
    bool importScene(SceneArchive&, const std::string&, NodeGraph& graph) override {
        ++imports;
        suspensionSeen = AppServices::undoHistory()->suspensionDepth();
        graph.createNode(NT_GEO_MESH, 0, "", false, true, {0, 0});
        // The mesh is made anew on each import but the linker only when none is left. A linker
        // that survived clearing is thus used again and keeps its connections.
        if (graph.findFirstOutputNode(PT_GEOMETRY) == nullptr)
            graph.createNode(NT_OUT_GEOMETRY, 0, "Geometry", false, true, {0, 0});
        return true;
    }
};

class GeometryArchiveTest : public SceneTest {
protected:
    FakeImporter importer;
    // Member order matters: the importer must exist before it is registered, and it is registered
    // before the archive graph is made. The previous importer is kept so that it can be put back.
    SceneArchiveImporter* before = SceneArchiveImport::setImporter(&importer);
    GeometryArchive* archive = static_cast<GeometryArchive*>(addGraph(GT_GEOMETRYARCHIVE));
    // The destructor body runs before the members are destroyed, so the fake is unregistered while
    // it is still alive and no later test can reach a dead object.
    ~GeometryArchiveTest() override { SceneArchiveImport::setImporter(before); }

    void setFile(const char* file) {
        Attribute& attribute = archive->attributes().attribute(A_FILENAME);
        attribute.setString(file);
        // Dirtiness follows from what the attribute itself reports as changed. The tests evaluate
        // afterwards to make the archive act on the new name.
        archive->attributes().markDirty(attribute.changed());
    }
    void setInt(AttributeId id, int value) {
        Attribute& attribute = archive->attributes().attribute(id);
        attribute.setInt(value);
        archive->attributes().markDirty(attribute.changed());
    }
    // items() pairs each item with a linker index; kNoLinkerIndex marks what is not a linker, here
    // the imported meshes. The comparison adds 0 or 1 per item.
    size_t generatedCount() const {
        size_t count = 0;
        for (const auto& [item, index] : archive->items()) count += index == NodeGraph::kNoLinkerIndex;
        return count;
    }
};

TEST_F(GeometryArchiveTest, OnlyImportShapingSettingsImportAgain) {
    setFile("/scenes/car.abc");
    archive->evaluate(false, false);
    ASSERT_EQ(importer.imports, 1);
    ASSERT_NE(archive->archive(), nullptr);
    // The object layer setting does not shape the import, so the count stays at 1. The subdivision
    // level and the hair interpolation below each add one import, giving 2 and then 3.
    setInt(A_GEOIMP_OBJECT_LAYER_IMPORT, 2);
    archive->evaluate(false, false);
    EXPECT_EQ(importer.imports, 1);
    setInt(A_SUBD_LEVEL, 3);
    archive->evaluate(false, false);
    EXPECT_EQ(importer.imports, 2);
    setInt(A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, 1);
    archive->evaluate(false, false);
    EXPECT_EQ(importer.imports, 3);
}

TEST_F(GeometryArchiveTest, AFailedOpenRestoresTheNameAndKeepsTheContent) {
    setFile("/scenes/car.abc");
    archive->evaluate(false, false);
    const size_t items = archive->items().size();
    setFile("/scenes/broken.abc");
    // The failure is the archive's to report, as a command-line run shows it.
    struct FailureRecorder : AssetLoadObserver {
        std::vector<std::string> lines;
        void assetLoadFailed(const AssetLoadFailure& failure) override { lines.push_back(assetLoadFailureLine(failure)); }
    } recorder;
    AssetLoadObserver* previous = setAssetLoadObserver(&recorder);
    // onEvaluate is called directly to see its result: false, because after the failed open the
    // content is as it was.
    EXPECT_FALSE(archive->onEvaluate());
    // The observer is a local object, so it is taken out before the assertions: a failing ASSERT
    // leaves the test at once and would otherwise leave a dangling pointer registered.
    setAssetLoadObserver(previous);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], "Node '" + archive->name() + "': cannot load '/scenes/broken.abc' (could not be loaded)");
    // The name goes back to the file whose content is still loaded, so name and content keep
    // matching.
    EXPECT_STREQ(archive->attributes().attribute(A_FILENAME).getString(), "/scenes/car.abc");
    EXPECT_EQ(archive->items().size(), items);
    EXPECT_NE(archive->archive(), nullptr);
    // The failure path must also end every undo suspension it began; a depth left above 0 would
    // keep later edits from being recorded.
    EXPECT_EQ(undoHistory.suspensionDepth(), 0);
}

TEST_F(GeometryArchiveTest, ClearingTheNameKeepsTheLinkersAndTheirConnections) {
    setFile("/scenes/car.abc");
    archive->evaluate(false, false);
    NodePin* input = add(NT_RENDERTARGET)->pin(P_MESH);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(archive->outputLinkers().size(), 1u);
    // Kept as a pointer across the clearing, so the checks below show that the same linker object
    // survived and not an equal replacement.
    Node* linker = archive->outputLinkers().front();
    input->connectTo(linker, 0);
    ASSERT_EQ(input->source(), linker);
    setFile("");
    // True this time, as removing the generated content is a change for the nodes that use the
    // archive.
    EXPECT_TRUE(archive->onEvaluate());
    EXPECT_EQ(generatedCount(), 0u);
    EXPECT_EQ(archive->outputLinkers().size(), 1u);
    EXPECT_EQ(archive->archive(), nullptr);
    EXPECT_EQ(input->source(), linker);
    EXPECT_TRUE(archive->owns(linker));
}

TEST_F(GeometryArchiveTest, UnloadedContentIsImportedAgainUnderTheSameName) {
    setFile("/scenes/car.abc");
    archive->evaluate(false, false);
    // Unloading drops the generated items but not the file name. As the name does not change,
    // A_RELOAD has to carry the request for the next evaluation to import again.
    archive->unloadData();
    EXPECT_EQ(generatedCount(), 0u);
    EXPECT_TRUE(archive->attributes().attribute(A_RELOAD).getBool());
    archive->evaluate(false, false);
    EXPECT_EQ(importer.imports, 2);
    // The import clears the flag; left set, it would ask for another import at the next
    // evaluation.
    EXPECT_FALSE(archive->attributes().attribute(A_RELOAD).getBool());
    // The flag describes the running session only, so it is kept out of saved scenes.
    EXPECT_FALSE(archive->isAttributeSaved(A_RELOAD));
}

TEST_F(GeometryArchiveTest, ImportsRunWithUndoSuspendedAndOnlyLinkersAreEditable) {
    setFile("/scenes/car.abc");
    archive->evaluate(false, false);
    // Depth 1 within the import and 0 after it: the suspension surrounds the import exactly once
    // and is given back.
    EXPECT_EQ(importer.suspensionSeen, 1);
    EXPECT_EQ(undoHistory.suspensionDepth(), 0);
    EXPECT_TRUE(archive->isItemEditable(archive->outputLinkers().front()));
    for (const auto& [item, index] : archive->items()) {
        if (index == NodeGraph::kNoLinkerIndex) {
            EXPECT_FALSE(archive->isItemEditable(item));
        }
    }
    // Null is a permitted argument and counts as not editable.
    EXPECT_FALSE(archive->isItemEditable(nullptr));
}

TEST_F(GeometryArchiveTest, OldScenesTurnInvertedNormalsIntoClockwiseWinding) {
    // A root of the version just before 2020000 is needed, because the old normals attribute has
    // to be in the archive's attribute set, which the assertion below confirms.
    RootNodeGraph old(standardGraphInfo(), "Scene", 2019999);
    NodeGraph* oldArchive = old.createGraph(GT_GEOMETRYARCHIVE, 0, "", false, {0, 0});
    ASSERT_NE(oldArchive, nullptr);
    ASSERT_TRUE(oldArchive->attributes().infoSet().positionOf(A_GEOIMP_INVERT_FACE_NORMALS));
    struct Case {
        uint32_t version;
        bool inverted;
        int winding;
    };
    const int original = archive->attributes().attribute(A_WINDING_ORDER).getInt();
    // Below version 2020000 the old flag decides: true gives winding 2 and false gives 1. At
    // 2020000 the flag is ignored even though it is set, and the winding stays as it was.
    for (const Case& c : {Case{2019999, true, 2}, Case{2019999, false, 1}, Case{2020000, true, original}}) {
        // Undoes the previous round. Without it the third case would start from the 1 written by
        // the second.
        archive->attributes().attribute(A_WINDING_ORDER).setInt(original);
        oldArchive->attributes().attribute(A_GEOIMP_INVERT_FACE_NORMALS).setBool(c.inverted);
        archive->upgrade(c.version, oldArchive->attributes());
        EXPECT_EQ(archive->attributes().attribute(A_WINDING_ORDER).getInt(), c.winding) << c.version << c.inverted;
    }
}

}  // namespace
}  // namespace nodetypes_test

namespace nodetypes_test {
namespace {

// Shows no dialog: it notes the request and gives the prepared answer. An answer left at its
// default stands for a cancelled choice.
class ChooserDouble : public FileChooser {
public:
    FileName answer;
    FileChooseRequest asked;
    FileName browseForFile(const FileChooseRequest& request) override {
        asked = request;
        return answer;
    }
};

// Adds the chooser to the fake importer with the same swap and restore. This destructor runs
// before the base one, so the two are taken out in reverse order.
class ArchiveCreationTest : public GeometryArchiveTest {
protected:
    ChooserDouble chooser;
    FileChooser* oldChooser = AppServices::setFileChooser(&chooser);
    ~ArchiveCreationTest() override { AppServices::setFileChooser(oldChooser); }
    NodeItem* createInteractively() {
        return GeometryArchive::create(geometryArchiveGraphInfo(), root.asOwner(), "", true, {0, 0});
    }
};

TEST_F(ArchiveCreationTest, TheChosenFileNamesTheGraph) {
    chooser.answer = FileName("/scenes/city.abc");
    // create hands the caller a graph to own. The local pointer frees it at the end of the test
    // body, while the root and both fakes still exist.
    std::unique_ptr<NodeItem> made(createInteractively());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(chooser.asked.title, "Select archive file");
    EXPECT_EQ(chooser.asked.wildcards, "*.abc");
    EXPECT_EQ(chooser.asked.folderPreference, A_LAST_GEOMETRY_DIRECTORY);
    // The name is the file name without its folder.
    EXPECT_EQ(made->name(), "city.abc");
    // Interactive creation imports at once; the test never evaluates the graph itself.
    EXPECT_EQ(importer.imports, 1);
}

TEST_F(ArchiveCreationTest, ACancelledChoiceOrAnUnloadableFileGivesNoGraph) {
    EXPECT_EQ(createInteractively(), nullptr);
    chooser.answer = FileName("/scenes/broken.abc");
    EXPECT_EQ(createInteractively(), nullptr);
    // Both attempts end before importScene: the first has no file, the second fails on opening it.
    EXPECT_EQ(importer.imports, 0);
}

}  // namespace
}  // namespace nodetypes_test
