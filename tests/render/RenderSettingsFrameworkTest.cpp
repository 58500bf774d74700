// The settings framework: defaults, stamps, following an item through linkers, what is observed, copy-on-write
// of shared records, and reads of pins the node lacks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RenderSettingsFixture.h"
#include "nodes/NullObjects.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// An always-writing instance over the active layer id of a render layer node.
// The layer id is stored twice, one field after the other, so that a reader can tell a torn record.
struct LayerIdRecord : RefCounter {
    // Written before mirror, which is copied from it afterwards, so the two differ only in a
    // record caught halfway through a write.
    int32_t layerId = 0;
    int32_t mirror = 0;
};

class AlwaysWriteLayerId : public RenderSettings<LayerIdRecord> {
public:
    AlwaysWriteLayerId() { initDefaults(NT_RENDER_LAYER); }

protected:
    void extract() override {
        // Asks for a writable record on each extraction without comparing values first, which is
        // what makes this the always-writing kind. RenderLayerSettings below compares first and
        // keeps its record when nothing differs.
        LayerIdRecord* record = writableData();
        record->layerId = readInt(P_LAYER_ID);
        // Copied from the record and not read from the pin a second time, so a completed write
        // leaves both fields equal whatever the pin holds.
        record->mirror = record->layerId;
    }
};

using RenderSettingsFramework = SettingsSceneTest;

TEST_F(RenderSettingsFramework, NodeDefaultedInstanceStartsWithTheNodeTypeDefaultsAtStampZero) {
    RenderLayerSettings layer;
    // Starts at -1 so that the 0 expected below must have been written by getData().
    int64_t stamp = -1;
    RefPtr<const RenderLayerSettingsData> data = layer.getData(stamp);
    ASSERT_TRUE(data);
    EXPECT_EQ(stamp, 0);
    EXPECT_FALSE(data->enabled);
    EXPECT_EQ(data->layerId, 1);
    EXPECT_FALSE(data->invert);
    EXPECT_EQ(data->mode, RENDER_LAYER_MODE_NORMAL);
    // No source item has been set yet, so there is nothing to observe.
    EXPECT_FALSE(changes.isObserving(&layer));
}

TEST_F(RenderSettingsFramework, NullSourceTakesTheDefaultsWithTheStampOfTheFirstRefreshOnly) {
    RenderLayerSettings layer;
    // An explicit null still counts as a new source the first time: the defaults move from stamp 0
    // to the 5 of the next refresh.
    layer.setSourceItem(nullptr);
    layer.refresh(5);
    int64_t stamp = 0;
    RefPtr<const RenderLayerSettingsData> first = layer.getData(stamp);
    EXPECT_EQ(stamp, 5);
    EXPECT_EQ(first->layerId, 1);

    layer.setSourceItem(nullptr);  // the same item again: nothing to do
    layer.refresh(6);
    // The pointer is compared, not the values: refresh(6) must neither replace the record nor move
    // its stamp.
    EXPECT_EQ(layer.getData(stamp).get(), first.get());
    EXPECT_EQ(stamp, 5);
}

TEST_F(RenderSettingsFramework, FollowsAnOutputLinkerToTheInnerNodeAndSeesEditsAndReconnections) {
    NodeGraph* graph = addGraph();
    Node* linker = add(NT_OUT_RENDER_LAYER, graph);
    Node* inner = add(NT_RENDER_LAYER, graph);
    Node* other = add(NT_RENDER_LAYER, graph);
    // The id 9 differs from the default 1 and from the 4 set later, so each layer id read below
    // tells which node it came from.
    pin(other, P_LAYER_ID).setInt(9, 0, false);
    linker->pinIx(0)->connectTo(inner, 0);

    RenderLayerSettings layer;
    layer.setSourceItem(linker);
    layer.refresh(1);
    // node() gives the end of the chain, not the linker that was passed as the source item.
    EXPECT_EQ(layer.node(), inner);
    EXPECT_FALSE(layer.isDirty());

    pin(inner, P_LAYER_ID).setInt(4, 3, false);
    // The edit alone marks the settings dirty. The record follows in refresh(2), whose argument
    // becomes the new stamp.
    EXPECT_TRUE(layer.isDirty());
    layer.refresh(2);
    int64_t stamp = 0;
    EXPECT_EQ(layer.getData(stamp)->layerId, 4);
    EXPECT_EQ(stamp, 2);

    linker->pinIx(0)->connectTo(other, 3);
    // The source item is still the linker. The new target is noticed because the linker itself is
    // observed for connection changes.
    EXPECT_TRUE(layer.isDirty());
    layer.refresh(3);
    EXPECT_EQ(layer.node(), other);
    EXPECT_EQ(layer.getData(stamp)->layerId, 9);
    EXPECT_EQ(stamp, 3);
}

TEST_F(RenderSettingsFramework, ObservesExactlyTheNodeTheLinkersOnTheWayAndTheInputsOfThePinsRead) {
    NodeGraph* graph = addGraph();
    Node* linker = add(NT_OUT_RENDER_LAYER, graph);
    Node* inner = add(NT_RENDER_LAYER, graph);
    Node* target = add(NT_RENDERTARGET);
    linker->pinIx(0)->connectTo(inner, 0);

    RenderLayerSettings layer;
    layer.setSourceItem(linker);
    layer.refresh(1);

    constexpr uint32_t kNode = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | ITEM_VALUE_CHANGED;
    // The linker's mask lacks ITEM_VALUE_CHANGED: it decides which node is followed, but none of
    // the values read come from it.
    constexpr uint32_t kLinker = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED;
    EXPECT_EQ(changes.observedEventMask(inner, &layer), kNode);
    EXPECT_EQ(changes.observedEventMask(linker, &layer), kLinker);
    for (PinId read : {P_ENABLED, P_LAYER_ID, P_INVERT, P_MODE}) {
        ASSERT_NE(inputOf(inner, read), nullptr);
        EXPECT_EQ(changes.observedEventMask(inputOf(inner, read), &layer), kNode) << read;
    }
    // Nothing outside the chain is observed.
    EXPECT_EQ(changes.observedEventMask(graph, &layer), 0u);
    EXPECT_EQ(changes.observedEventMask(target, &layer), 0u);

    // A new source drops every earlier observation.
    Node* direct = add(NT_RENDER_LAYER);
    layer.setSourceItem(direct);
    layer.refresh(2);
    // An observation left on the old node, the linker or an input of a pin would keep marking the
    // settings dirty for items they no longer read.
    EXPECT_EQ(changes.observedEventMask(inner, &layer), 0u);
    EXPECT_EQ(changes.observedEventMask(linker, &layer), 0u);
    EXPECT_EQ(changes.observedEventMask(inputOf(inner, P_LAYER_ID), &layer), 0u);
    EXPECT_EQ(changes.observedEventMask(direct, &layer), kNode);
}

TEST_F(RenderSettingsFramework, DeletedNodeFallsBackToTheDefaultsWithANewStampEvenWhenEqual) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    layer.refresh(1);
    root.deleteItem(node, false);
    EXPECT_TRUE(layer.isDirty());
    // The deletion clears the source item at once, before any refresh, so the settings do not hold
    // on to a deleted node.
    EXPECT_EQ(layer.sourceItem(), nullptr);
    layer.refresh(2);
    int64_t stamp = 0;
    // The node held the default id 1, so the values are the same before and after. The stamp still
    // moves to 2, because the source went from a node to none.
    EXPECT_EQ(layer.getData(stamp)->layerId, 1);
    EXPECT_EQ(stamp, 2);
    EXPECT_EQ(layer.node(), nullptr);
}

TEST_F(RenderSettingsFramework, ReaderKeepsTheOldRecordWhileTheNextRefreshWritesANewOne) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    layer.refresh(1);
    int64_t oldStamp = 0;
    // This reference makes the record shared, so refresh(2) has to leave it alone and provide
    // another one.
    RefPtr<const RenderLayerSettingsData> old = layer.getData(oldStamp);

    pin(node, P_LAYER_ID).setInt(7, 3, false);
    layer.refresh(2);
    int64_t newStamp = 0;
    RefPtr<const RenderLayerSettingsData> current = layer.getData(newStamp);
    EXPECT_NE(current.get(), old.get());
    EXPECT_EQ(old->layerId, 1);
    EXPECT_EQ(oldStamp, 1);
    EXPECT_EQ(current->layerId, 7);
    EXPECT_EQ(newStamp, 2);
}

TEST_F(RenderSettingsFramework, CompareFirstKeepsRecordAndStampWhenTheValuesDidNotChange) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    layer.refresh(1);
    int64_t stamp = 0;
    RefPtr<const RenderLayerSettingsData> held = layer.getData(stamp);

    pin(node, P_LAYER_ID).setInt(1, 3, false);  // an edit to the same value
    // Without the dirty flag refresh(2) would have nothing to do, and the checks below would pass
    // without any values being compared.
    ASSERT_TRUE(layer.isDirty());
    layer.refresh(2);
    // held keeps the old record alive, so a new record could not sit at the same address and pass
    // by chance.
    EXPECT_EQ(layer.getData(stamp).get(), held.get());
    EXPECT_EQ(stamp, 1);
}

TEST_F(RenderSettingsFramework, AlwaysWriteWritesInPlaceWhenUnsharedAndIntoACopyWhenHeld) {
    Node* node = add(NT_RENDER_LAYER);
    AlwaysWriteLayerId settings;
    settings.setSourceItem(node);
    settings.refresh(1);
    int64_t stamp = 0;
    // Only the address is compared later. A held reference would make the record shared and force
    // a copy in refresh(2).
    const LayerIdRecord* first = settings.getData(stamp).get();  // the reference is dropped at once

    // The same value again: stamp 2 can only come from a write that does not compare first.
    pin(node, P_LAYER_ID).setInt(1, 3, false);
    settings.refresh(2);
    EXPECT_EQ(settings.getData(stamp).get(), first);
    EXPECT_EQ(stamp, 2);

    // From here the record is shared, so refresh(3) must write id 3 to a copy while this one stays
    // at 1.
    RefPtr<const LayerIdRecord> held = settings.getData(stamp);
    pin(node, P_LAYER_ID).setInt(3, 3, false);
    settings.refresh(3);
    RefPtr<const LayerIdRecord> copy = settings.getData(stamp);
    EXPECT_NE(copy.get(), held.get());
    EXPECT_EQ(held->layerId, 1);
    EXPECT_EQ(copy->layerId, 3);
    EXPECT_EQ(stamp, 3);
}

TEST_F(RenderSettingsFramework, ReadersOnAnotherThreadNeverSeeARecordBeingWritten) {
    Node* node = add(NT_RENDER_LAYER);
    AlwaysWriteLayerId settings;
    settings.setSourceItem(node);
    settings.refresh(1);
    std::atomic<bool> stop{false};
    // Failures are counted on the reader thread and judged on the main thread after join().
    std::atomic<int> torn{0};
    std::atomic<int> stampWentBack{0};
    std::thread reader([&] {
        int64_t last = 0;
        while (!stop) {
            int64_t stamp = 0;
            // The reference is dropped at the end of each pass, so the writer can meet the record
            // both shared and unshared and has to choose between a copy and a write in place while
            // this thread keeps asking for it.
            RefPtr<const LayerIdRecord> record = settings.getData(stamp);
            torn += record->layerId != record->mirror ? 1 : 0;
            stampWentBack += stamp < last ? 1 : 0;
            last = stamp;
        }
    });
    // Stamp 1 is already used, so the loop starts at 2. The ids stay within 1 to 200 and change on
    // each step: i = 199 gives 200, i = 200 gives 1.
    for (int i = 2; i < 400; ++i) {
        pin(node, P_LAYER_ID).setInt(i % 200 + 1, 3, false);
        settings.refresh(i);
    }
    stop = true;
    // The lambda uses the locals by reference, and destroying a std::thread that is still joinable
    // ends the program, so the join must come before the end of the test.
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(stampWentBack, 0);
    int64_t stamp = 0;
    // The last pass had i = 399, so the id is 199 + 1 = 200.
    EXPECT_EQ(settings.getData(stamp)->layerId, 399 % 200 + 1);
    EXPECT_EQ(stamp, 399);
}

TEST_F(RenderSettingsFramework, PinTheNodeLacksIsLoggedThenReadAsTheNullPinsValue) {
    Node* layerNode = add(NT_RENDER_LAYER);
    RenderPassTargetSetter target;  // reads P_RENDER_PASS_INFO_MAX_SAMPLES, which a layer node lacks
    target.setSourceItem(layerNode);
    // The capture starts after setSourceItem(), so the lines counted are those of the refresh.
    testsupport::LogCapture log;
    target.refresh(1);
    const std::vector<std::string> lines = log.lines();
    // The lines are indexed below, so a wrong count must end the test here. One missing pin gives
    // three lines: the failed lookup and two accesses to the null pin.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Tried to access pin via an invalid ID P_RENDER_PASS_INFO_MAX_SAMPLES (161)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Tried to access null node pin"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Tried to access null node pin"), std::string::npos) << lines[2];
    int64_t stamp = 0;
    // The missing pin does not abort the refresh: 0 is stored and the record gets the new stamp.
    EXPECT_EQ(target.getData(stamp)->infoMaxSamples, 0);
    EXPECT_EQ(stamp, 1);
}

}  // namespace
