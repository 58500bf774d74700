// The object layer compiler: packing of the entry words, one entry per object layer node shared by its
// indices, copy-on-write tables with stamps, value changes repacking entries and structural changes
// rebuilding the tables in index order while reporting only changed baking groups.
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "RenderSceneFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "render/integration/IntegrationData.h"
#include "render/layers/ObjectLayerCompiler.h"

namespace {

using namespace Veltra;

// Registers layer pins with the compiler, edits their nodes and checks the tables that update()
// leaves behind. The entry table holds three packed words per entry, and the index table gives,
// for each registered pin, the word offset of its entry, so pins on one node can share one. Edits
// reach the compiler as change events and take effect at the next update(), whose level becomes
// the stamp of the tables it replaced. Baking group changes go to the observer, which the tests
// read as pairs of index and group.
TEST(ObjectLayerEntry, PacksTheKernelWords) {
    struct Case {
        ObjectLayerValues values;
        ObjectLayerEntry expected;
    };
    ObjectLayerValues half;
    // Visibility fills the upper 16 bits: 0.5 * 65535 = 32767.5 is cut to 32767. Turning shadows
    // off clears bit 8 and leaves the camera bit, bit 0.
    half.generalVisibility = 0.5f;
    half.shadowVisibility = false;
    ObjectLayerValues ids;
    ids.cameraVisibility = false;
    // Fields wider than their slot lose their high bits: 300 keeps its low byte, 44, seed 0x12345
    // becomes 0x2345, and baking group 0x10002 becomes 2.
    ids.layerId = 300;
    ids.objectColor = {255, 128, 0};
    ids.randomSeed = 0x12345;
    ids.bakingGroupId = 0x10002;
    ObjectLayerValues outOfRange;
    // A negative visibility is clamped to 0 instead of wrapping, and both flag bits stay set.
    outOfRange.generalVisibility = -0.5f;
    const Case cases[] = {
        {ObjectLayerValues{}, {0xFFFF0101u, 0x00000001u, 0x00010000u}},
        {half, {(32767u << 16) | 1u, 0x00000001u, 0x00010000u}},
        {ids, {0xFFFF0100u, 44u | 255u << 8 | 128u << 16, 0x2345u | 2u << 16}},
        {outOfRange, {0x00000101u, 0x00000001u, 0x00010000u}},
    };
    for (const Case& c : cases) EXPECT_EQ(packObjectLayerEntry(c.values), c.expected);
}

class RecordingLayerObserver : public ObjectLayerObserver {
public:
    std::vector<std::pair<uint32_t, int32_t>> calls;
    void bakingGroupChanged(uint32_t index, int32_t group) override { calls.emplace_back(index, group); }
};

class ObjectLayerCompilerTest : public rendertest::RenderSceneTest {
protected:
    RecordingLayerObserver observer;
    // Keeps a pointer to the observer, which is declared first and so is destroyed after the
    // compiler.
    ObjectLayerCompiler compiler{&observer};

    // An object layer pin on a geometry node of its own, with its default object layer node or none.
    NodePin* layerPin(bool withDefaultNode) {
        Node* mesh = add(NT_GEO_MESH);
        return mesh->addDynamicPin(meshObjectLayerPinTemplate(), "layer", withDefaultNode, false);
    }
    Node* layerNode(int bakingGroup = 1) {
        Node* node = add(NT_OBJECTLAYER);
        node->pin(P_BAKING_GROUP_ID)->setInt(bakingGroup, 3, false);
        return node;
    }
    std::vector<unsigned int> indices() const { return *compiler.indexTable(); }
    // Offsets count words, not entries: entry n starts at word 3 * n, so word(4) is the second
    // word of the second entry.
    uint32_t word(uint32_t offset) const { return (*compiler.entryTable())[offset]; }
};

TEST_F(ObjectLayerCompilerTest, PinsOfOneNodeShareItsEntry) {
    Node* shared = layerNode();
    NodePin* a = layerPin(false);
    NodePin* b = layerPin(false);
    a->connectTo(shared, 0);
    b->connectTo(shared, 0);
    NodePin* own = layerPin(true);

    EXPECT_EQ(compiler.addUser(a), 0u);
    EXPECT_EQ(compiler.addUser(b), 1u);
    EXPECT_EQ(compiler.addUser(own), 2u);
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 0, 3}));
    // Three pins need just two entries of three words, while layerCount() still counts pins and
    // gives 3.
    EXPECT_EQ(compiler.entryTable()->size(), 6u);
    EXPECT_EQ(compiler.layerCount(), 3u);
    EXPECT_EQ(compiler.pinOf(1), b);
}

TEST_F(ObjectLayerCompilerTest, PinsWithoutANodeShareTheDefaults) {
    EXPECT_TRUE(compiler.defaults().cameraVisibility);
    EXPECT_EQ(compiler.defaults().generalVisibility, 1.0f);
    EXPECT_EQ(compiler.defaults().bakingGroupId, 1);
    compiler.addUser(layerPin(false));
    compiler.addUser(layerPin(false));
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 0}));
    const ObjectLayerEntry expected = packObjectLayerEntry(compiler.defaults());
    EXPECT_EQ(word(0), expected[0]);
    EXPECT_EQ(word(1), expected[1]);
    EXPECT_EQ(word(2), expected[2]);
}

TEST_F(ObjectLayerCompilerTest, ValueChangeRepacksOneEntryBehindTheSnapshot) {
    Node* shared = layerNode();
    NodePin* a = layerPin(false);
    NodePin* b = layerPin(false);
    a->connectTo(shared, 0);
    b->connectTo(shared, 0);
    // Gives both tables stamp 4, so the checks below can tell which of them the update at level 9
    // replaced.
    compiler.reset(4);
    compiler.addUser(a);
    compiler.addUser(b);
    IntegrationData taken;
    compiler.snapshot(taken);
    // The snapshot shares the table instead of copying it, so the compiler has to write later
    // changes to a new table.
    ASSERT_EQ(taken.objectLayerEntries.table.get(), compiler.entryTable().get());
    EXPECT_EQ(taken.objectLayerEntries.stamp, 4u);

    shared->pin(P_LAYER_ID)->setInt(7, 3, false);
    compiler.update(9);
    EXPECT_EQ(word(1) & 0xFF, 7u);
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 0}));
    EXPECT_EQ(compiler.entryTableStamp(), 9u);
    // A value change leaves the offsets alone, so the index table keeps its old stamp and stays
    // the same object as in the snapshot.
    EXPECT_EQ(compiler.indexTableStamp(), 4u);
    EXPECT_EQ(compiler.changeLevel(), 9);
    // The snapshot still holds the table as it was when taken.
    EXPECT_EQ((*taken.objectLayerEntries.table)[1] & 0xFF, 1u);
    EXPECT_EQ(taken.objectLayerUsers.table.get(), compiler.indexTable().get());
    EXPECT_TRUE(observer.calls.empty());

    ObjectLayerCompiler::clearSnapshot(taken);
    EXPECT_EQ(taken.objectLayerEntries.table.get(), nullptr);
    EXPECT_EQ(taken.objectLayerUsers.stamp, 0u);
}

TEST_F(ObjectLayerCompilerTest, BakingGroupChangesAreReportedPerIndex) {
    Node* shared = layerNode(1);
    NodePin* a = layerPin(false);
    NodePin* b = layerPin(false);
    a->connectTo(shared, 0);
    b->connectTo(shared, 0);
    // Registered first, this pin takes index 0 and the entry at word 0; the shared node's entry
    // then starts at word 3, and its seed is in the low half of word 5.
    compiler.addUser(layerPin(false));
    compiler.addUser(a);
    compiler.addUser(b);

    shared->pin(P_RANDOM_SEED)->setInt(5, 3, false);
    compiler.update(1);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(word(5) & 0xFFFF, 5u);

    shared->pin(P_BAKING_GROUP_ID)->setInt(2, 3, false);
    compiler.update(2);
    // The node has one entry but two pins, so its change is reported twice, once for index 1 and
    // once for index 2.
    EXPECT_EQ(observer.calls, (std::vector<std::pair<uint32_t, int32_t>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(compiler.bakingGroupOf(1), 2);
    EXPECT_EQ(compiler.bakingGroupOf(0), 1);
}

TEST_F(ObjectLayerCompilerTest, StructuralChangeRebuildsInIndexOrder) {
    Node* first = layerNode(1);
    Node* second = layerNode(3);
    NodePin* a = layerPin(false);
    NodePin* b = layerPin(false);
    NodePin* c = layerPin(false);
    a->connectTo(first, 0);
    b->connectTo(first, 0);
    c->connectTo(second, 0);
    for (NodePin* pin : {a, b, c}) compiler.addUser(pin);
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 0, 3}));

    // A new input on the first node's baking group pin is a connection change of an observed node.
    Node* group = add(NT_INT);
    group->attributes().attribute(A_VALUE).setInt(3);
    first->pin(P_BAKING_GROUP_ID)->connectTo(group, 3);
    // Connection changes only mark the tables as out of date here; the work waits for update().
    EXPECT_TRUE(compiler.rebuildPending());
    // A value change while the rebuild is pending is left to the rebuild.
    second->pin(P_LAYER_ID)->setInt(9, 3, false);
    compiler.update(5);
    EXPECT_FALSE(compiler.rebuildPending());
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 0, 3}));
    EXPECT_EQ(compiler.pinOf(2), c);
    EXPECT_EQ(word(4) & 0xFF, 9u);
    // Indices 0 and 1 went from group 1 to 3. Index 2 was in group 3 already, so the rebuild does
    // not report it even though its entry was packed again.
    EXPECT_EQ(observer.calls, (std::vector<std::pair<uint32_t, int32_t>>{{0, 3}, {1, 3}}));
    EXPECT_EQ(compiler.entryTableStamp(), 5u);

    // The scene graph invalidates when a geometry pin is reconnected.
    observer.calls.clear();
    b->connectTo(second, 0);
    compiler.invalidate();
    compiler.update(6);
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 3, 3}));
    EXPECT_TRUE(observer.calls.empty());  // both nodes are in group 3 now
}

TEST_F(ObjectLayerCompilerTest, ResetDropsTablesAndObservations) {
    Node* node = layerNode();
    NodePin* a = layerPin(false);
    a->connectTo(node, 0);
    compiler.addUser(a);
    compiler.reset(12);
    EXPECT_EQ(compiler.indexTable().get(), nullptr);
    EXPECT_EQ(compiler.entryTable().get(), nullptr);
    EXPECT_EQ(compiler.indexTableStamp(), 12u);
    EXPECT_FALSE(changes.isObserving(&compiler));
    node->pin(P_LAYER_ID)->setInt(4, 3, false);
    // After a reset the next update builds tables again even with no pins, so the index table is
    // empty but not null.
    compiler.update(13);
    EXPECT_EQ(compiler.layerCount(), 0u);
    EXPECT_NE(compiler.indexTable().get(), nullptr);
}

TEST_F(ObjectLayerCompilerTest, EventsFromAnotherThreadMeetUpdates) {
    Node* node = layerNode(2);
    NodePin* a = layerPin(false);
    a->connectTo(node, 0);
    compiler.addUser(a);
    compiler.addUser(layerPin(false));
    std::thread editor([&] {
        for (int i = 0; i < 200; ++i) {
            changes.sendValueChanged(node);
            // Every tenth round also sends a structural event, 20 in all, so rebuilds and plain
            // repacking are both mixed with the updates.
            if (i % 10 == 0) changes.sendConnectionChanged(node->pin(P_LAYER_ID), nullptr);
        }
    });
    for (int64_t level = 1; level <= 200; ++level) compiler.update(level);
    editor.join();
    // Events sent after the last update in the loop are still waiting, so one more update runs
    // once the editor thread has ended.
    compiler.update(201);
    EXPECT_EQ(indices(), (std::vector<unsigned int>{0, 3}));
    EXPECT_EQ(compiler.bakingGroupOf(0), 2);
    // The events announce changes but no value was edited, so no baking group may be reported.
    EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
