// The scriptable group: the grid of cells with border, text, padding, inset, centring and child offsets, the
// refusals of a wrong cell count and of loops of parents, the debug outlines, and the factory's group.
#include "LuaGuiFixture.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/gui/LuaGroup.h"
#include "testsupport/LogCapture.h"

namespace Veltra::luaguitest {
namespace {

// Gives each test a fresh group from the factory and helpers that change records the way a script
// does, through properties() and setProperties().
class LuaGroupTest : public LuaGuiTest {
protected:
    // Owned by the environment, so the fixture does not delete it.
    LuaGroup* group = nullptr;

    // The cast of a null pointer stays null, so the check after it still catches a factory that
    // made nothing. A fatal failure here keeps the test body from running with a null group.
    void SetUp() override {
        LuaGuiTest::SetUp();
        group = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
        ASSERT_NE(group, nullptr);
    }
    // A child of the size with the offsets.
    TooltipLabel* child(int width, int height, int x = 0, int y = 0) {
        TooltipLabel* label = make<TooltipLabel>(7);
        LuaProperties record = label->properties();
        record.property("width").setValue(LuaValue(int32_t{width}));
        record.property("height").setValue(LuaValue(int32_t{height}));
        record.property("x").setValue(LuaValue(int32_t{x}));
        record.property("y").setValue(LuaValue(int32_t{y}));
        // This is EXPECT and not ASSERT because the helper returns a value, and the ASSERT macros
        // work only in functions returning void.
        EXPECT_TRUE(label->setProperties(record));
        return label;
    }
    static LuaValueArray components(std::initializer_list<LuaComponent*> list) {
        // The element type is given explicitly, so an empty list still makes an array of
        // components.
        LuaValueArray values(list.size(), LuaValue::COMPONENT);
        size_t k = 0;
        for (LuaComponent* component : list) values.set(k++, LuaValue(component));
        return values;
    }
    static LuaValueArray integers(std::initializer_list<int32_t> list) {
        return LuaValueArray(list.begin(), list.size());
    }
    // The group's record with the grid, the children and the edits, applied.
    bool apply(LuaGroup& target, int rows, int cols, std::initializer_list<LuaComponent*> children,
               const std::function<void(LuaProperties&)>& edit = {}) {
        // Starts from the target's current record, so settings from an earlier call stay in force
        // unless this call changes them.
        LuaProperties record = target.properties();
        record.property("rows").setValue(LuaValue(int32_t{rows}));
        record.property("cols").setValue(LuaValue(int32_t{cols}));
        record.property("children").setArrayValue(components(children));
        // The edit comes after the grid and the children, so it may override them. The default
        // argument is an empty std::function, and calling that would throw, hence the check.
        if (edit) edit(record);
        return target.setProperties(record);
    }
    static void withoutBorder(LuaProperties& record) { record.property("border").setValue(LuaValue(false)); }
    // The bounds are relative to the cell's parent, so a border or an inset shows up in the
    // position, while padding shows up in the size.
    static juce::Rectangle<int> cellBounds(LuaGroup& target, size_t index) {
        return target.cells().at(index)->getBounds();
    }
};

TEST_F(LuaGroupTest, TheFactoryGroupHasTheDefaultRecordAndKeepsItsType) {
    EXPECT_EQ(group->getName(), "NEW_GROUP");
    EXPECT_EQ(group->outline().getName(), "NEW_GROUP");
    EXPECT_EQ(group->outline().getText(), "");
    // The colour is ARGB: alpha 0x66 is 102 of 255, a light grey at 40 percent opacity.
    EXPECT_EQ(group->outline().findColour(juce::GroupComponent::outlineColourId), juce::Colour(0x66BBBBBBu));
    EXPECT_EQ(group->outline().findColour(juce::GroupComponent::textColourId), juce::Colour(0xFFFFFFFFu));
    // A record of type 3 is applied to a group of type 6: the call succeeds, but the type must not
    // be taken over. The name is set to the group's own, so that the name check after the call
    // holds.
    LuaComponentProperties foreign(3);
    foreign.property("name").setValue(LuaValue("NEW_GROUP"));
    EXPECT_TRUE(group->setProperties(foreign));
    EXPECT_EQ(group->type(), 6);
    EXPECT_EQ(group->getName(), "NEW_GROUP");
    EXPECT_TRUE(environment().hasComponent(group)) << "the environment owns what the factory makes";
}

// No cells and no children agree in number, so the record is accepted, yet neither the group nor
// its outline gets a size, not even room for the border.
TEST_F(LuaGroupTest, AnEmptyGroupIsNeverLaidOut) {
    ASSERT_TRUE(apply(*group, 0, 0, {}));
    EXPECT_EQ(group->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(group->outline().getBounds(), juce::Rectangle<int>());
    // With -2 counted as 0 there are 0 * 3 = 0 cells, which matches the empty list; a plain
    // product of -6 would not match.
    ASSERT_TRUE(apply(*group, -2, 3, {})) << "negative sizes count as 0";
}

TEST_F(LuaGroupTest, CellsFollowBorderTextPaddingAndInset) {
    struct Case {
        const char* name;
        std::function<void(LuaProperties&)> edit;
        juce::Rectangle<int> first, second;
        int width, height;
    };
    // The children are 100x20 and 50x40, so without extras the columns are 100 and 50 wide and the
    // row is 40 high. Border and text add 5 on the left and right, 16 above and 8 below: 5 + 150 +
    // 5 = 160 and 16 + 40 + 8 = 64. Without the text the top shrinks to 13, which gives 61.
    const Case cases[] = {
        {"border and text", {}, {5, 16, 100, 40}, {105, 16, 50, 40}, 160, 64},
        {"border without text", [](LuaProperties& r) { r.property("text").setValue(LuaValue("")); },
         {5, 13, 100, 40}, {105, 13, 50, 40}, 160, 61},
        {"no border", [](LuaProperties& r) { r.property("border").setValue(LuaValue(false)); }, {0, 0, 100, 40},
         {100, 0, 50, 40}, 150, 40},
        {"padding {4}",
         [](LuaProperties& r) {
             r.property("border").setValue(LuaValue(false));
             // A single value pads all four sides of each cell: 100 + 2 * 4 = 108 and 40 + 2 * 4 =
             // 48.
             r.property("padding").setArrayValue(integers({4}));
         },
         {0, 0, 108, 48}, {108, 0, 58, 48}, 166, 48},
        {"padding {4, 2}",
         [](LuaProperties& r) {
             r.property("border").setValue(LuaValue(false));
             // Two values are horizontal, then vertical: the width stays 108 and the height
             // becomes 40 + 2 * 2 = 44.
             r.property("padding").setArrayValue(integers({4, 2}));
         },
         {0, 0, 108, 44}, {108, 0, 58, 44}, 166, 44},
        {"inset {1, 2, 3} as {1, 2}",
         [](LuaProperties& r) {
             r.property("border").setValue(LuaValue(false));
             // The third value is ignored; 1 goes left and right and 2 above and below the whole
             // grid, so 150 + 2 = 152 and 40 + 4 = 44. The cells keep their size.
             r.property("inset").setArrayValue(integers({1, 2, 3}));
         },
         {1, 2, 100, 40}, {101, 2, 50, 40}, 152, 44},
        {"inset {right, bottom, left, top}",
         [](LuaProperties& r) {
             r.property("border").setValue(LuaValue(false));
             // Four values start at the right: left 3 and top 4 place the first cell, and the size
             // is 3 + 150 + 1 = 154 by 4 + 40 + 2 = 46.
             r.property("inset").setArrayValue(integers({1, 2, 3, 4}));
         },
         {3, 4, 100, 40}, {103, 4, 50, 40}, 154, 46},
    };
    TooltipLabel* wide = child(100, 20);
    TooltipLabel* tall = child(50, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new group, since apply() builds on the target's current record and
        // would carry over the edits of the case before. The two children move from group to
        // group.
        LuaGroup* target = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
        ASSERT_TRUE(apply(*target, 1, 2, {wide, tall}, c.edit));
        EXPECT_EQ(cellBounds(*target, 0), c.first);
        EXPECT_EQ(cellBounds(*target, 1), c.second);
        EXPECT_EQ(target->getWidth(), c.width);
        EXPECT_EQ(target->getHeight(), c.height);
        EXPECT_EQ(target->width(), c.width) << "the group takes the size of its content";
        EXPECT_EQ(target->height(), c.height);
        // The outline's bounds follow the group's size in the cases without a border too.
        EXPECT_EQ(target->outline().getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height));
    }
}

TEST_F(LuaGroupTest, PaddingAndOffsetsPlaceTheChildInsideItsCell) {
    TooltipLabel* padded = child(100, 20);
    ASSERT_TRUE(apply(*group, 1, 1, {padded}, [](LuaProperties& r) {
        r.property("padding").setArrayValue(integers({4, 2}));
    }));
    // The child's parent is its cell, so the default border does not enter into these coordinates;
    // only the padding does.
    EXPECT_EQ(padded->getBounds(), juce::Rectangle<int>(4, 2, 100, 20));

    TooltipLabel* offset = child(50, 20, 10);
    LuaGroup* other = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    ASSERT_TRUE(apply(*other, 1, 1, {offset}, withoutBorder));
    // The cell must hold the offset as well as the child: 10 + 50 = 60.
    EXPECT_EQ(cellBounds(*other, 0).getWidth(), 60) << "\"x\" widens the cell";
    EXPECT_EQ(offset->getX(), 10);
}

TEST_F(LuaGroupTest, CentringIgnoresPaddingAndOffsets) {
    TooltipLabel* wide = child(100, 40);
    TooltipLabel* small = child(50, 20, 7, 3);
    ASSERT_TRUE(apply(*group, 1, 2, {small, wide}, [](LuaProperties& r) {
        r.property("centre").setValue(LuaValue(true));
        r.property("padding").setArrayValue(integers({5}));
    }));
    // The small child's cell is 50 + 7 + 10 wide and as high as the row (40 + 10).
    const juce::Rectangle<int> cell = cellBounds(*group, 0);
    // Here the cell is 67x50, and integer halves give 33 - 25 = 8 and 25 - 10 = 15. Had padding
    // and offsets counted, the child would stand at (12, 8).
    EXPECT_EQ(small->getPosition(), juce::Point<int>(cell.getWidth() / 2 - 25, cell.getHeight() / 2 - 10));
    EXPECT_EQ(small->getWidth(), 50);

    TooltipLabel* centred = child(50, 20);
    TooltipLabel* filler = child(100, 40);
    LuaGroup* other = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    ASSERT_TRUE(apply(*other, 2, 1, {filler, centred}, [](LuaProperties& r) {
        r.property("centre").setValue(LuaValue(true));
        r.property("padding").setArrayValue(integers({0, 10}));
    }));
    // The filler sets the column's width to 100, and the vertical padding makes the second row 20
    // + 2 * 10 = 40 high. The centred child thus gets (100 - 50) / 2 = 25 and (40 - 20) / 2 = 10.
    EXPECT_EQ(cellBounds(*other, 1).getWidth(), 100);
    EXPECT_EQ(centred->getPosition(), juce::Point<int>(25, 10));
}

TEST_F(LuaGroupTest, AWrongCellCountIsLoggedAndKeepsTheOldCells) {
    TooltipLabel* a = child(10, 10);
    TooltipLabel* b = child(10, 10);
    TooltipLabel* c = child(10, 10);
    ASSERT_TRUE(apply(*group, 1, 3, {a, b, c}));
    // The address is remembered because equal bounds would not show whether the cells had been
    // rebuilt; the refusal must leave the very same objects, with the children still inside them.
    const LuaGroup::GridCell* firstCell = group->cells().at(0).get();
    testsupport::LogCapture log;
    EXPECT_FALSE(apply(*group, 2, 2, {a, b, c}));
    EXPECT_EQ(log.count("#cells(4) doesn't match #children(3)"), 1);
    ASSERT_EQ(group->cells().size(), 3u);
    EXPECT_EQ(group->cells().at(0).get(), firstCell);
    EXPECT_EQ(a->getParentComponent(), firstCell);
}

TEST_F(LuaGroupTest, LoopsOfParentsWindowsAndDeadChildrenAreRefused) {
    TooltipLabel* window = make<TooltipLabel>(16);
    EXPECT_FALSE(apply(*group, 1, 1, {group})) << "itself";
    EXPECT_FALSE(apply(*group, 1, 1, {window})) << "a window";
    LuaGroup* inner = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    // This nesting must succeed first, or the next call would have no loop to refuse.
    ASSERT_TRUE(apply(*group, 1, 1, {inner}));
    EXPECT_FALSE(apply(*inner, 1, 1, {group})) << "a two-group cycle";
    LuaGroup* third = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    // Now third holds group and group holds inner, so putting third into inner closes a loop over
    // three groups; checking only the direct parent would miss it.
    ASSERT_TRUE(apply(*third, 1, 1, {group}));
    EXPECT_FALSE(apply(*inner, 1, 1, {third})) << "a cycle through a children list";
    // Built on the stack and never passed to addComponent(), unlike the components from make().
    WidgetlessComponent stranger(&environment());
    EXPECT_FALSE(apply(*inner, 1, 1, {&stranger})) << "not a component of the script";
}

TEST_F(LuaGroupTest, DebugOutlinesAreGreenForCellsAndRedForTheGroup) {
    TooltipLabel* wide = child(100, 20);
    TooltipLabel* tall = child(50, 40);
    ASSERT_TRUE(apply(*group, 1, 2, {wide, tall}, [](LuaProperties& r) {
        r.property("debug").setValue(LuaValue(true));
        // The border is off so that the frame cannot draw over the group's edge, and the inset of
        // 4 keeps the cells away from that edge. Both outlines can then be sampled separately.
        r.property("border").setValue(LuaValue(false));
        r.property("inset").setArrayValue(integers({4}));
    }));
    show(*group, group->getWidth(), group->getHeight());
    // The first cell's bottom-right corner, below its 20-pixel child.
    EXPECT_EQ(pixel(*group, 4 + 99, 4 + 39).getARGB(), 0xFF008000u);
    // Column 0 lies within the inset, where no cell reaches, so the red can only come from the
    // group's own outline.
    EXPECT_EQ(pixel(*group, 0, 20).getARGB(), 0xFFFF0000u);
    EXPECT_TRUE(screenshot().existsAsFile());
}

TEST_F(LuaGroupTest, AShownGroupWithBorderAndText) {
    TooltipLabel* wide = child(100, 20);
    TooltipLabel* tall = child(50, 40);
    wide->setText("first", juce::dontSendNotification);
    tall->setText("second", juce::dontSendNotification);
    ASSERT_TRUE(apply(*group, 1, 2, {wide, tall}, [](LuaProperties& r) {
        r.property("text").setValue(LuaValue("Settings"));
    }));
    EXPECT_EQ(group->outline().getText(), "Settings");
    show(*group, group->getWidth(), group->getHeight());
    EXPECT_TRUE(screenshot().existsAsFile());
    // Only the border changes, as the text stays in the record; the outline must then leave its
    // parent instead of just being empty.
    ASSERT_TRUE(apply(*group, 1, 2, {wide, tall}, withoutBorder));
    EXPECT_EQ(group->outline().getParentComponent(), nullptr);
}

}  // namespace
}  // namespace Veltra::luaguitest
