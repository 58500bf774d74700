// The render layer settings: the 16-byte record and the compare-first refreshes of its four values.
#include <gtest/gtest.h>

#include <vector>

#include "RenderSettingsFixture.h"
#include "render/settings/RenderLayerSettings.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// Checks the layer record as bytes, and then the object that fills it from a render layer node.
// The node tests share one path: set the source item, refresh with a level number, perhaps edit
// pins and refresh with a higher level, then read the stamp from getData. The stamp is the level
// of the refresh that last changed the record, so it tells a real change from a mere edit.
TEST(RenderLayerSettingsData, SerialisesSixteenBytesWithZeroGapsAndRoundTrips) {
    RenderLayerSettingsData data;
    data.enabled = true;
    data.layerId = 0x0102;
    data.invert = true;
    data.mode = RENDER_LAYER_MODE_ONLY_SIDE_EFFECTS;
    // The 0xEE fill makes a gap byte that serialize leaves unwritten show up as a mismatch, since
    // the expected gaps are zero.
    std::vector<uint8_t> bytes(16, 0xEE);
    uint8_t* cursor = bytes.data();
    data.serialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 16);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0x02, 0x01, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));

    RenderLayerSettingsData read;
    const uint8_t* in = bytes.data();
    read.deserialize(in);
    EXPECT_EQ(in, bytes.data() + 16);
    EXPECT_TRUE(read == data);
    read.mode = 0;
    EXPECT_FALSE(read == data);
}

using RenderLayerSettingsTest = SettingsSceneTest;

TEST_F(RenderLayerSettingsTest, ValuesThatReturnToTheRecordsBeforeTheRefreshGiveNoNewStamp) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    layer.refresh(1);
    pin(node, P_LAYER_ID).setInt(2, 3, false);
    // The pin ends at 1, the value already in the record, so the object is dirty but refresh(2)
    // finds no difference and the stamp stays 1.
    pin(node, P_LAYER_ID).setInt(1, 3, false);
    ASSERT_TRUE(layer.isDirty());
    layer.refresh(2);
    int64_t stamp = 0;
    EXPECT_EQ(layer.getData(stamp)->layerId, 1);
    EXPECT_EQ(stamp, 1);
}

TEST_F(RenderLayerSettingsTest, EveryValueCountsEvenWhileLayersAreDisabled) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    layer.refresh(1);
    pin(node, P_MODE).setInt(RENDER_LAYER_MODE_ONLY_SIDE_EFFECTS, 3, false);
    layer.refresh(2);
    int64_t stamp = 0;
    RefPtr<const RenderLayerSettingsData> data = layer.getData(stamp);
    EXPECT_FALSE(data->enabled);
    EXPECT_EQ(data->mode, RENDER_LAYER_MODE_ONLY_SIDE_EFFECTS);
    EXPECT_EQ(stamp, 2);
}

TEST_F(RenderLayerSettingsTest, FirstRefreshStampsTheRecordEvenWhenItHoldsTheDefaults) {
    Node* node = add(NT_RENDER_LAYER);
    RenderLayerSettings layer;
    layer.setSourceItem(node);
    // The record already equals the defaults here, so a plain compare would find no change; the
    // first refresh has to stamp it all the same.
    layer.refresh(4);
    int64_t stamp = 0;
    RefPtr<const RenderLayerSettingsData> data = layer.getData(stamp);
    EXPECT_EQ(stamp, 4);
    EXPECT_TRUE(*data == layer.defaults());
}

}  // namespace
