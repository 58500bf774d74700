// The volume node against scripted volume files, a recording voxel grid converter and fake voxel sources:
// the channel rules of the regular-grid conversion, file sharing and the way back after a failed load, what
// a scene stores, copies and interactive creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "VolumeDoubles.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

using testdoubles::RecordingVolumeGridConverter;

// The doubles install their hooks as they are constructed, so they are in place before a test body
// adds a node. A volume node made without the fake source factory would break the cast in
// sourceLeaves().
class VolumeNodeTest : public SceneTest {
protected:
    testdoubles::FakeVolumeLoader loader;
    RecordingVolumeGridConverter converter;
    testdoubles::ScopedFakeVolumeSources sources;

    // Without a file name the node comes back unevaluated; with one it has already tried to load.
    VolumeNode* volume(const std::string& file = "") {
        auto* node = static_cast<VolumeNode*>(add(NT_GEO_VOLUME));
        if (!file.empty()) setFile(node, file);
        return node;
    }
    // An empty name takes the same path and makes the node leave its file.
    static void setFile(VolumeNode* node, const std::string& file) {
        node->attributes().attribute(A_FILENAME).setString(file.c_str());
        node->attributes().markDirty(true);
        node->evaluate(false, true);
    }
    // Positions of the channels within one voxel, counted in floats; -1 means the channel is
    // absent. The order matches the arguments of the converter's encode().
    struct Offsets {
        int s, a, e, vx, vy, vz;
    };
    // Writes the complete grid description and evaluates once, so offsets left by an earlier call
    // never mix with the new ones. The resolution stays 1 x 1 x 1 however many values are passed.
    static void setGrid(VolumeNode* node, const Offsets& o, std::vector<float> values) {
        AttributeSet& a = node->attributes();
        a.attribute(A_VOLUME_SCATTER_OFFSET).setInt(o.s);
        a.attribute(A_VOLUME_ABSORPTION_OFFSET).setInt(o.a);
        a.attribute(A_VOLUME_EMISSION_OFFSET).setInt(o.e);
        a.attribute(A_VOLUME_VELOCITY_OFFSET_X).setInt(o.vx);
        a.attribute(A_VOLUME_VELOCITY_OFFSET_Y).setInt(o.vy);
        a.attribute(A_VOLUME_VELOCITY_OFFSET_Z).setInt(o.vz);
        a.attribute(A_VOLUME_RESOLUTION).setInt3({1, 1, 1});
        a.attribute(A_VOLUME_REGULAR_GRID).setFloatArray(makeRef<ConstRefArray<float>>(values.data(), values.size()));
        a.markDirty(true);
        node->evaluate(false, true);
    }
    // Gives the address of the leaf array, for identity checks only: equal addresses mean the same
    // array, not merely equal values.
    static const void* leaves(const Node* node) {
        return node->attributes().attribute(A_VOLUME_LEAVES).getFloatArray().get();
    }
    // The unchecked cast relies on the fixture's factory having made the node's source.
    static const void* sourceLeaves(const VolumeNode* node) {
        return static_cast<const testdoubles::FakeVolumeSource*>(node->voxelSource())->leaves;
    }
    static std::string text(const Node* node, AttributeId id) { return node->attributes().attribute(id).getString(); }
};

TEST_F(VolumeNodeTest, ChannelOffsetsGiveTheVoxelSizeOrAreRefused) {
    struct Case {
        Offsets offsets;
        int voxelFloats;  // 0: refused
        std::string message;
    };
    // The voxel size is the number of distinct offsets in use: 0 and 0 share one float and give 1,
    // while absorption 0 with velocity 1, 2, 3 gives 4. In the sixth case offsets 0 and 5 make a
    // voxel of 2 floats, so 5 lies outside it. The fifth is refused because velocity alone does
    // not count as an enabled channel, and the last because x and y share offset 1.
    const Case cases[] = {
        {{0, 0, -1, -1, -1, -1}, 1, ""},
        {{0, 1, 2, 3, 4, 5}, 6, ""},
        {{-1, 0, -1, 1, 2, 3}, 4, ""},
        {{0, -1, -1, 1, 2, -1}, 0, "not all offsets of the velocity grid were specified."},
        {{-1, -1, -1, 0, 1, 2}, 0, "A valid volume has at least one enabled channel."},
        {{0, -1, 5, -1, -1, -1}, 0, "Invalid channel offset 5: a voxel of this volume holds 2 floats."},
        {{0, -1, -1, 1, 1, 2}, 0, "The offsets of the velocity grid must be distinct."},
    };
    for (const Case& c : cases) {
        const Offsets& o = c.offsets;
        VolumeNode* node = volume();
        setGrid(node, {0, -1, -1, -1, -1, -1}, {7});  // the node's previous grid
        const void* previous = leaves(node);
        // Drops the build made for the previous grid, so the counts below belong to the case under
        // test.
        converter.builds.clear();

        // Opened after the previous grid is in place, so it captures just the messages of this
        // case.
        testsupport::LogCapture log;
        setGrid(node, o, std::vector<float>(6, 1.0f));
        const std::string label = std::to_string(o.s) + "," + std::to_string(o.a) + "," + std::to_string(o.e) + "," +
                                  std::to_string(o.vx) + "," + std::to_string(o.vy) + "," + std::to_string(o.vz);
        if (c.voxelFloats == 0) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.message}) << label;
            EXPECT_TRUE(converter.builds.empty()) << label;
            // A refused grid must leave the earlier leaves in the node, not clear them.
            EXPECT_EQ(leaves(node), previous) << label;
            continue;
        }
        EXPECT_TRUE(log.lines().empty()) << label;
        ASSERT_EQ(converter.builds.size(), 1u) << label;
        EXPECT_EQ(converter.builds[0].voxelFloats, c.voxelFloats) << label;
        // The layout word has four bits per channel, lowest first: offsets 0 to 5 give 0x654321,
        // and 0, 0 with the rest absent gives 0x11.
        EXPECT_EQ(converter.builds[0].layout, RecordingVolumeGridConverter::encode(o.s, o.a, o.e, o.vx, o.vy, o.vz))
            << label;
        EXPECT_EQ(converter.builds[0].valueCount, 6u) << label;
        // The voxel source has to be pointed at the array the build has just written; otherwise it
        // would still refer to the previous grid.
        EXPECT_EQ(sourceLeaves(node), leaves(node)) << label;
        EXPECT_TRUE(node->hasData());
    }
}

TEST_F(VolumeNodeTest, ConversionRunsOnlyForChangedDataAndNeedsValues) {
    VolumeNode* node = volume();
    // A changed resolution is enough to start a conversion, which then stops because there are no
    // values.
    node->attributes().attribute(A_VOLUME_RESOLUTION).setInt3({2, 2, 2});
    node->attributes().markDirty(true);
    testsupport::LogCapture log;
    node->evaluate(false, true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot import a regular grid from an empty voxel buffer."});
    EXPECT_TRUE(converter.builds.empty());
    EXPECT_FALSE(node->hasData());

    setGrid(node, {0, -1, -1, -1, -1, -1}, {1, 2});
    ASSERT_EQ(converter.builds.size(), 1u);
    // The isovalue changes how the node is set up but not its voxels, so marking everything dirty
    // must still not rebuild the grid.
    node->attributes().attribute(A_VOLUME_ISOVALUE).setFloat(0.5f);
    node->attributes().markDirty(true);
    node->evaluate(false, true);
    EXPECT_EQ(converter.builds.size(), 1u);  // no data attribute changed
}

TEST_F(VolumeNodeTest, NodesShareAFileAndReloadReadsItAgain) {
    loader.volumes["/v/smoke.vdb"] = {1, 2, 3};
    VolumeNode* a = volume("/v/smoke.vdb");
    VolumeNode* b = volume("/v/smoke.vdb");
    ASSERT_NE(a->fileVolume(), nullptr);
    EXPECT_EQ(a->fileVolume(), b->fileVolume());
    // The fake counts real reads only; the second node gets the resource the first one registered.
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(sourceLeaves(a), leaves(a));
    EXPECT_NE(leaves(a), nullptr);

    a->attributes().attribute(A_RELOAD).setBool(true);
    a->attributes().markDirty(true);
    // Only the first node is evaluated; the second must reach the new resource without an
    // evaluation of its own.
    a->evaluate(false, true);
    EXPECT_EQ(loader.loads, 2);
    // The flag works as a one-time request: left set, it would ask for another read at the next
    // evaluation.
    EXPECT_FALSE(a->attributes().attribute(A_RELOAD).getBool());
    // The reload replaced the shared resource: the other node follows it.
    EXPECT_EQ(a->fileVolume(), b->fileVolume());
}

TEST_F(VolumeNodeTest, FailedLoadKeepsThePreviousFileOrTheEmbeddedVoxels) {
    loader.volumes["/v/smoke.vdb"] = {1, 2, 3};
    VolumeNode* fileBacked = volume("/v/smoke.vdb");
    const void* fileLeaves = leaves(fileBacked);
    // The loader does not know this name and returns null, so the node must put the old name back
    // and keep its leaves and source.
    setFile(fileBacked, "/v/missing.vdb");
    EXPECT_EQ(text(fileBacked, A_FILENAME), "/v/smoke.vdb");
    EXPECT_EQ(leaves(fileBacked), fileLeaves);
    EXPECT_EQ(sourceLeaves(fileBacked), fileLeaves);

    VolumeNode* embedded = volume();
    setGrid(embedded, {0, -1, -1, -1, -1, -1}, {4});
    const void* ownLeaves = leaves(embedded);
    // Changed before the failed load, to show that falling back to the embedded voxels keeps the
    // node's other settings too.
    embedded->attributes().attribute(A_VOLUME_SCATTER_SCALE).setFloat(3.0f);
    setFile(embedded, "/v/missing.vdb");
    EXPECT_EQ(text(embedded, A_FILENAME), "");
    EXPECT_EQ(leaves(embedded), ownLeaves);
    EXPECT_EQ(embedded->attributes().attribute(A_VOLUME_SCATTER_SCALE).getFloat(), 3.0f);

    // Leaving the file: the node lets go of the resource and its voxel source.
    setFile(fileBacked, "");
    EXPECT_EQ(fileBacked->fileVolume(), nullptr);
    EXPECT_EQ(sourceLeaves(fileBacked), nullptr);
}

TEST_F(VolumeNodeTest, ScenesStoreTheFileNameButNoVoxels) {
    VolumeNode* node = volume();
    // The voxel arrays stay out of the scene even when they are embedded, and so does the reload
    // request.
    for (AttributeId id : {A_VOLUME_LEAVES, A_VOLUME_NODES, A_VOLUME_REGULAR_GRID, A_RELOAD})
        EXPECT_FALSE(node->isAttributeSaved(id)) << id;
    for (AttributeId id : {A_FILENAME, A_PACKAGE, A_VOLUME_RESOLUTION, A_VOLUME_SCATTER_OFFSET})
        EXPECT_TRUE(node->isAttributeSaved(id)) << id;

    node->setName("a/b");
    std::string fileName;
    // The suggested name comes from the node's name, with the slash replaced since it would
    // separate folders. The file object itself comes from the loader's embedded-file hook, counted
    // below.
    EXPECT_TRUE(node->createFileData(fileName));
    EXPECT_EQ(fileName, "a_b.vdb");
    EXPECT_EQ(loader.embeddedFiles, 1);

    // A pin stored with a scene is refused here, and the refusal must leave no pin behind.
    EXPECT_EQ(node->addDynamicPinForLoading(PT_GEOMETRY, "stored"), nullptr);
    EXPECT_EQ(node->dynPinCount(), 0u);
}

TEST_F(VolumeNodeTest, CopyJoinsTheOwnersOfTheResource) {
    loader.volumes["/v/smoke.vdb"] = {1};
    VolumeNode* node = volume("/v/smoke.vdb");
    auto* copy = static_cast<VolumeNode*>(node->copy(&root, 0, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->fileVolume(), node->fileVolume());
    // Both nodes must be registered as owners; sharing the pointer alone would not be enough.
    EXPECT_TRUE(node->fileVolume()->hasOwner(copy));
    EXPECT_TRUE(node->fileVolume()->hasOwner(node));
}

TEST_F(VolumeNodeTest, InteractiveCreationAsksForAFileAndLoadsItFirst) {
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed(&chooser);
    loader.volumes["/v/cloud.vdb"] = {1, 2};
    // One answer for each creation below, in order: an empty name for a cancelled dialog, a file
    // the loader does not know, and a file that loads.
    chooser.choices = {FileName(), FileName("/v/unknown.vdb"), FileName("/v/cloud.vdb")};
    const size_t before = root.items().size();
    EXPECT_EQ(root.createNode(NT_GEO_VOLUME, 0, "", true, false, {0, 0}), nullptr);  // cancelled
    EXPECT_EQ(root.createNode(NT_GEO_VOLUME, 0, "", true, false, {0, 0}), nullptr);  // the load failed
    // Neither a cancelled nor a failed creation may leave a half-made node in the root.
    EXPECT_EQ(root.items().size(), before);

    auto* node = static_cast<VolumeNode*>(root.createNode(NT_GEO_VOLUME, 0, "", true, false, {0, 0}));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name(), "cloud.vdb");
    EXPECT_EQ(text(node, A_FILENAME), "/v/cloud.vdb");
    EXPECT_NE(node->fileVolume(), nullptr);
    // The unknown file was not counted, as the fake returns before counting, so the successful
    // creation read its file exactly once.
    EXPECT_EQ(loader.loads, 1);

    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_EQ(chooser.requests[0].title, "Select volume file");
    EXPECT_EQ(chooser.requests[0].wildcards, "*.vdb");
    EXPECT_EQ(chooser.requests[0].folderPreference, A_LAST_VOLUME_DIRECTORY);
}

}  // namespace
}  // namespace nodetypes_test
