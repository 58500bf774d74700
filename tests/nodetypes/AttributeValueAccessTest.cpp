// Typed reads and writes of single attribute values by id on a real preferences node: round trips of every
// type, the changed and dirty flags only for values that differ, the animated mark cleared, and ids the node
// lacks reported without effect.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Uses the local preferences node because it carries attributes of every type tested here. The
// node belongs to the graph, which therefore has to live as long as the pointer is used.
class AttributeValueAccess : public SceneTest {
protected:
    void SetUp() override {
        node = graph.localPreferencesNode();
        ASSERT_NE(node, nullptr);
        clean();
    }
    // Brings the node to a state where dirty() and the changed flags read false, so that whatever
    // a test sees afterwards comes from its own writes.
    void clean() {
        node->attributes().markDirty(true);
        node->attributes().clearChangedFlags();
    }
    bool changed(AttributeId id) { return node->attributes().attribute(id).changed(); }

    ApplicationSettingsGraph graph;
    Node* node = nullptr;
};

// The first reads establish the default values. The second block writes exactly those values, so
// it tests equality only as long as it matches the defaults; the third writes a different value
// for each type.
TEST_F(AttributeValueAccess, EveryTypeRoundTripsAndMarksOnlyADifference) {
    EXPECT_TRUE(node->getAttributeValue<bool>(A_USE_RELATIVE_PATHS));
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), 1000);
    EXPECT_EQ(node->getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION), (Vec2<int>{40, 40}));
    EXPECT_FLOAT_EQ(node->getAttributeValue<float>(A_MAT_PREVIEW_DPI), 3779.528f);
    EXPECT_EQ(node->getAttributeValue<std::string>(A_SCRIPT_DIRECTORY), "");

    // The same values again leave the node clean.
    node->setAttributeValue(A_USE_RELATIVE_PATHS, true);
    node->setAttributeValue(A_UNDO_STEPS_COUNT, int32_t{1000});
    node->setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{40, 40});
    node->setAttributeValue(A_MAT_PREVIEW_DPI, 3779.528f);
    node->setAttributeValue(A_SCRIPT_DIRECTORY, std::string());
    EXPECT_FALSE(node->attributes().dirty());

    node->setAttributeValue(A_USE_RELATIVE_PATHS, false);
    node->setAttributeValue(A_UNDO_STEPS_COUNT, int32_t{77});
    node->setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{5, 6});
    node->setAttributeValue(A_MAT_PREVIEW_DPI, 11811.0f);
    node->setAttributeValue(A_SCRIPT_DIRECTORY, std::string("/opt/scripts"));
    EXPECT_FALSE(node->getAttributeValue<bool>(A_USE_RELATIVE_PATHS));
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), 77);
    EXPECT_EQ(node->getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION), (Vec2<int>{5, 6}));
    // Compared exactly, since a float that is only stored and read back must not change.
    EXPECT_EQ(node->getAttributeValue<float>(A_MAT_PREVIEW_DPI), 11811.0f);
    EXPECT_EQ(node->getAttributeValue<std::string>(A_SCRIPT_DIRECTORY), "/opt/scripts");
    for (AttributeId id : {A_USE_RELATIVE_PATHS, A_UNDO_STEPS_COUNT, A_GRID_SNAP_DIMENSION, A_MAT_PREVIEW_DPI,
                           A_SCRIPT_DIRECTORY})
        EXPECT_TRUE(changed(id)) << id;
    // An attribute that was not written stays unmarked although the node as a whole is dirty, so
    // the flag belongs to the single attribute.
    EXPECT_FALSE(changed(A_MAX_CONCURRENT_NUB_UPLOADS));
    EXPECT_TRUE(node->attributes().dirty());
}

// A directly written value replaces an animated one, so the mark must go along with the write.
TEST_F(AttributeValueAccess, AWriteClearsTheAnimatedMark) {
    Attribute& attribute = node->attributes().attribute(A_UNDO_STEPS_COUNT);
    attribute.setAnimated(true);
    node->setAttributeValue(A_UNDO_STEPS_COUNT, int32_t{5});
    EXPECT_FALSE(attribute.animated());
}

TEST_F(AttributeValueAccess, AnIdTheNodeLacksIsReportedAndChangesNothing) {
    // Has to exist before the calls below, or their messages would not be counted.
    testsupport::LogCapture log;
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), 0);
    EXPECT_EQ(node->getAttributeValue<std::string>(A_VALUE), "");
    node->setAttributeValue(A_VALUE, int32_t{3});
    // Two reads and one write make three messages. The reads return an empty value of the type
    // asked for, 0 or an empty string.
    EXPECT_EQ(log.count("Tried to access attribute via invalid ID A_VALUE (" + std::to_string(int(A_VALUE)) + ")"), 3);
    EXPECT_FALSE(node->attributes().dirty());
    // The write of 3 must not end up in the shared null attribute, where later reads would find
    // it.
    EXPECT_EQ(nullAttribute.getInt(), 0);
}

}  // namespace
}  // namespace nodetypes_test
