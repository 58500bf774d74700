// The scriptable grid layout and its record: the grid's size and counts, read-only keys, no grid, and the
// layout following the component's size.
#include "LuaGuiFixture.h"
#include "lua/gui/LuaGridLayout.h"
#include "lua/gui/LuaGridLayoutProperties.h"

namespace Veltra::luaguitest {
namespace {

using LuaGridLayoutTest = LuaGuiTest;

// The two labels share row 0 in columns 0 and 1, so the record must report 2 columns and 1 row.
// Width and height are compared with the grid's own figures, not with fixed numbers.
TEST_F(LuaGridLayoutTest, TheRecordReadsTheGridAndRefusesWrites) {
    auto* layout = new LuaGridLayout();
    environment().addGridLayout(layout);
    juce::Label left, right;
    left.setSize(60, 20);
    right.setSize(40, 30);
    layout->addAndMakeVisible(left);
    layout->addAndMakeVisible(right);
    GridLayout& grid = layout->gridLayout();
    grid.startSetup(0, 0, 0, 0);
    grid.add(left, 0, 0);
    grid.add(right, 1, 0);
    grid.endSetup();
    layout->setSize(grid.width(), grid.height());

    LuaGridLayoutProperties record(layout);
    EXPECT_EQ(record.property("columnCount").value().toInt(), 2);
    EXPECT_EQ(record.property("rowCount").value().toInt(), 1);
    EXPECT_EQ(record.property("width").value().toInt(), grid.width());
    EXPECT_EQ(record.property("height").value().toInt(), grid.height());
    // The columns stand side by side, so the width is at least 60 + 40 = 100; anything above that
    // is spacing.
    EXPECT_GE(grid.width(), 100);
    for (const auto& [name, property] : record.properties()) {
        EXPECT_FALSE(property.isWritable()) << name;
        EXPECT_FALSE(property.isBindable()) << name;
    }
    // The write goes to a read-only key, and the next read must still give the grid's width rather
    // than 5.
    record.property("width").setValue(LuaValue(int32_t{5}));
    EXPECT_EQ(record.property("width").value().toInt(), grid.width());

    // The position is taken before the resize, because the 100 extra pixels must push the second
    // column to the right.
    const int rightX = right.getX();
    layout->setSize(grid.width() + 100, grid.height());
    EXPECT_GT(right.getX(), rightX) << "a resize lays the grid out again";
    // The labels are locals while the layout was handed to the environment, so they are detached
    // before they go out of scope.
    layout->removeAllChildren();
}

TEST_F(LuaGridLayoutTest, WithoutAGridEveryKeyIsZero) {
    const LuaGridLayoutProperties record(nullptr);
    const char* descriptions[][2] = {{"width", "Horizontal size of the grid layout in pixels."},
                                     {"height", "Vertical size of the grid layout in pixels."},
                                     {"columnCount", "Number of columns in the top-level grid."},
                                     {"rowCount", "Number of rows in the top-level grid."}};
    // The loop below visits just the four listed keys; this count makes the test fail when a key
    // is added without being listed.
    ASSERT_EQ(record.properties().size(), 4u);
    for (const auto& [name, description] : descriptions) {
        EXPECT_EQ(record.property(name).value().toInt(), 0) << name;
        EXPECT_STREQ(record.property(name).description(), description);
    }
}

}  // namespace
}  // namespace Veltra::luaguitest
