// The facade base, the grid layout and the panel stack facades, and mouse listening: bounds, children,
// tooltips, the grid's set-up and resizing, the stack's growth and the forwarded mouse events.
#include <string>
#include <vector>

#include "ApiGuiFixture.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiControls.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/CollapsiblePanelStack.h"

namespace Veltra::apiguitest {
namespace {

// Calls the layout facades through their handles and compares the outcome with the toolkit
// components behind them, reached by componentOf. Grid placements are made between startSetup and
// endSetup, and positions are read after endSetup has laid the cells out. Calls that break this
// order, or name impossible cells, are checked by the log lines they leave. The mouse test
// collects forwarded events in a vector whose address travels through the listener's data pointer.
// Children and containers are destroyed separately, since containers do not own what is put into
// them.
class Layout : public ApiGuiTest {};

TEST_F(Layout, ComponentBaseAppliesToTheToolkitComponent) {
    ApiGridLayout* parent = ApiGridLayout::create();
    ApiLabel* label = ApiLabel::create("x");
    ApiLabel* stranger = ApiLabel::create("y");
    parent->setSize(100, 50);
    parent->addChildComponent(*label);
    EXPECT_EQ(componentOf(label).getParentComponent(), &componentOf(parent));
    // The toolkit's own addChildComponent does not make a child visible; the facade's call has to
    // do so as well.
    EXPECT_TRUE(componentOf(label).isVisible());
    label->setTopLeftPosition(5, 7);
    label->setSize(30, 10);
    EXPECT_EQ(label->xPosition(), 5);
    EXPECT_EQ(label->yPosition(), 7);
    EXPECT_EQ(label->width(), 30);
    parent->setEnabled(false);
    // The label's own flag is untouched: isEnabled also asks the parents, so enabling the parent
    // again is enough to restore it.
    EXPECT_FALSE(label->isEnabled()) << "a disabled parent";
    parent->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    // The stranger was never added, so removing it must leave the label in place.
    parent->removeChildComponent(*stranger);
    EXPECT_EQ(componentOf(parent).getNumChildComponents(), 1);

    // A lone 0xE9 byte is not valid UTF-8. It is taken as the character U+00E9 and comes back as
    // the two bytes C3 A9.
    label->setTooltip("tip \xE9");
    EXPECT_STREQ(label->tooltip(), "tip \xC3\xA9");
    label->setTooltip(nullptr);
    EXPECT_STREQ(label->tooltip(), "tip \xC3\xA9") << "a null text is ignored";
    parent->setTooltip("grid tip");
    EXPECT_STREQ(parent->tooltip(), "") << "the grid carries no tooltip";
    EXPECT_STREQ(nullHandle<ApiGuiComponent>()->tooltip(), "");
    nullHandle<ApiGuiComponent>()->setTooltip("ignored");

    parent->removeChildComponent(*label);
    EXPECT_EQ(componentOf(label).getParentComponent(), nullptr);
    parent->addChildComponent(*label);
    // Destroyed while still a child: it must take itself out of the parent, or the parent would
    // keep a dangling pointer.
    label->destroy();
    EXPECT_EQ(componentOf(parent).getNumChildComponents(), 0) << "a deleted child leaves its parent";
    stranger->destroy();
    parent->destroy();
    nullHandle<ApiGridLayout>()->destroy();
}

TEST_F(Layout, GridDefaultsSpansAndElasticity) {
    ApiGridLayout* grid = ApiGridLayout::create();
    ApiTextButton* a = ApiTextButton::create("a", nullptr, nullptr);
    ApiTextButton* b = ApiTextButton::create("b", nullptr, nullptr);
    ApiTextButton* wide = ApiTextButton::create("wide", nullptr, nullptr);
    // A value of -1 selects the default; the positions below show margins of 10 and gaps of 6.
    grid->startSetup(-1, -1, -1, -1);
    grid->add(*a, 0, 0);
    grid->add(*b, 1, 1);
    // The end cell comes first: up to column 3 and row 2, starting at column 1 and row 0.
    grid->addSpan(*wide, 3, 2, 1, 0);
    grid->endSetup();
    EXPECT_EQ(a->xPosition(), 10);
    EXPECT_EQ(a->yPosition(), 10);
    // Column 0 is 80 wide, so column 1 starts at 10 + 80 + 6 = 96; row 1 likewise starts at 10 +
    // 20 + 6 = 36.
    EXPECT_EQ(b->xPosition(), 10 + 80 + 6) << "neighbouring columns 6 apart";
    EXPECT_EQ(b->yPosition(), 10 + 20 + 6);
    EXPECT_EQ(wide->xPosition(), b->xPosition()) << "columns 1 to 3";
    EXPECT_EQ(wide->yPosition(), 10) << "rows 0 to 2";
    EXPECT_EQ(wide->xPosition() + wide->width(), grid->width() - 10) << "to the last column";
    EXPECT_EQ(wide->yPosition() + wide->height(), grid->height() - 10) << "to the last row";
    // The grid has its own width and height beside those of the facade base, hence the qualified
    // calls. After the setup both must agree.
    EXPECT_EQ(grid->ApiGuiComponent::width(), grid->width());
    EXPECT_EQ(grid->ApiGuiComponent::height(), grid->height());
    EXPECT_TRUE(componentOf(a).isVisible());

    const int before = b->xPosition();
    grid->setSize(grid->width() + 100, grid->height());
    // Button b stands in column 1, so it moves right when column 0 takes a share of the extra 100.
    EXPECT_GT(b->xPosition(), before) << "the spare width goes to the columns by elasticity";
    show(componentOf(grid), grid->ApiGuiComponent::width(), grid->ApiGuiComponent::height());
    screenshot();
    a->destroy();
    b->destroy();
    wide->destroy();
    grid->destroy();
}

TEST_F(Layout, GridRefusesCallsOutsideItsSetup) {
    ApiGridLayout* grid = ApiGridLayout::create();
    ApiLabel* label = ApiLabel::create("unplaced");
    {
        testsupport::LogCapture log;
        // Outside a setup the component still becomes a child but gets no cell, and the endSetup
        // below must not size the grid.
        grid->add(*label, 0, 0);
        EXPECT_EQ(log.count("grid setup wasn't started"), 1);
        EXPECT_EQ(componentOf(label).getParentComponent(), &componentOf(grid)) << "still a visible child";
        grid->endSetup();
        EXPECT_EQ(grid->ApiGuiComponent::width(), 0);
    }
    grid->startSetup(0, 0, 0, 0);
    {
        testsupport::LogCapture log;
        grid->endNestedGrid();
        EXPECT_TRUE(log.contains("no nested grid active"));
        // Starting again while a setup is open is reported, yet the setup stays usable: the nested
        // grid below is laid out normally.
        grid->startSetup(0, 0, 0, 0);
        EXPECT_TRUE(log.contains("setup grid stack should be empty at the beginning of the layout setup"));
    }
    grid->startNestedGrid(0, 0, 1, 0, 2, 2, 1, 1);
    grid->add(*label, 0, 0);
    grid->setColElasticity(0, -1.0f);
    // The nested grid has to be closed before the outer setup ends.
    grid->endNestedGrid();
    grid->endSetup();
    EXPECT_EQ(label->xPosition(), 2) << "inside the nested grid's margin";
    // The outer grid has no margins, so its width is the label's plus the nested margin of 2 on
    // either side.
    EXPECT_EQ(grid->width(), label->width() + 4);
    label->destroy();
    grid->destroy();
}

// A plug-in naming a cell beyond the grid's bound (the largest index, 2^31, 20 million) is refused with one
// error line per call; the component is not placed and the grid keeps its size.
TEST_F(Layout, GridRefusesCellsBeyondItsBound) {
    ApiGridLayout* grid = ApiGridLayout::create();
    ApiLabel* placed = ApiLabel::create("placed");
    ApiLabel* refused = ApiLabel::create("refused");
    grid->startSetup(0, 0, 0, 0);
    grid->add(*placed, 0, 0);
    // The first value wraps to 0 when one is added in 32 bits, the second turns negative as a
    // signed int, and 20 million does neither, so only an explicit bound catches it.
    for (const uint32_t cell : {0xFFFFFFFFu, 0x80000000u, 20000000u}) {
        SCOPED_TRACE(cell);
        // A fresh capture for each cell value, so the count of 7 below stands for the seven calls
        // of one pass.
        testsupport::LogCapture log;
        grid->add(*refused, cell, 0);
        // Here the bad index is in the start cell while the end cell is valid, so both corners of
        // a span need checking.
        grid->addSpan(*refused, 0, 0, 0, cell);
        grid->addEmpty(0, cell);
        grid->setStartSize(cell, 0, 500, 500);
        grid->setRowElasticity(cell, 1.0f);
        grid->setColElasticity(cell, 1.0f);
        grid->startNestedGrid(cell, 0, 0, 0, 0, 0, 0, 0);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(lines.size(), 7u);
        for (const std::string& line : lines) EXPECT_NE(line.find("invalid grid cell index"), std::string::npos) << line;
        EXPECT_EQ(componentOf(refused).getParentComponent(), nullptr);
    }
    grid->endSetup();
    // With zero margins the grid is exactly as large as its one placed label. A refused start size
    // of 500 that slipped through would show here.
    EXPECT_EQ(grid->width(), placed->width());
    EXPECT_EQ(grid->height(), placed->height());
    refused->destroy();
    placed->destroy();
    grid->destroy();
}

TEST_F(Layout, PanelStackGrowsWithItsPanels) {
    ApiCollapsiblePanelStack* stack = ApiCollapsiblePanelStack::create();
    ApiGridLayout* big = ApiGridLayout::create();
    ApiGridLayout* small = ApiGridLayout::create();
    big->setSize(300, 200);
    small->setSize(50, 40);
    stack->setSize(100, 100);
    stack->addPanel("Big", *big, false);
    // The stack needs 20 more than the content on both axes: 300 + 20 by 200 + 20. Its earlier
    // size of 100 x 100 gives way.
    EXPECT_EQ(stack->width(), 320);
    EXPECT_EQ(stack->height(), 220);
    // A null title is accepted. This panel would need only 50 + 20 = 70 in width, so the 320
    // stays.
    stack->addPanel(nullptr, *small, false);
    EXPECT_EQ(stack->width(), 320) << "a smaller panel does not shrink it";
    auto& panels = dynamic_cast<CollapsiblePanelStack&>(componentOf(stack));
    // Panels are numbered from 0 in the order they were added. The assertion guards the
    // dereferences that follow.
    ASSERT_NE(panels.getPanel(1), nullptr);
    EXPECT_TRUE(panels.getPanel(1)->isOpen());
    stack->setOpen(1, false);
    EXPECT_FALSE(panels.getPanel(1)->isOpen());
    stack->setOpen(5, false);  // holds no panel
    EXPECT_TRUE(panels.getPanel(0)->isOpen());
    EXPECT_FALSE(panels.getPanel(1)->isOpen());
    show(componentOf(stack), stack->width(), stack->height());
    screenshot();
    // Lets go of the contents without deleting them, so the test still has to destroy both grids
    // itself.
    stack->clear();
    EXPECT_EQ(componentOf(big).getParentComponent(), nullptr) << "detached, alive";
    big->destroy();
    small->destroy();
    stack->destroy();
}

// Holds copies, because the callback receives references and the records are examined after it has
// returned.
struct MouseRecord {
    ApiMouseEventType type;
    ApiMouseEvent event;
    ApiMouseWheelDetails wheel;
};

// The data pointer is the vector handed to ApiMouseListener::create; it has to outlive the
// listener.
void recordMouse(ApiMouseEventType type, const ApiMouseEvent& event, const ApiMouseWheelDetails& wheel, void* data) {
    static_cast<std::vector<MouseRecord>*>(data)->push_back({type, event, wheel});
}

int countOf(const std::vector<MouseRecord>& records, ApiMouseEventType type) {
    int n = 0;
    for (const MouseRecord& r : records) n += r.type == type ? 1 : 0;
    return n;
}

TEST_F(Layout, MouseListenerGetsEachEventOnce) {
    std::vector<MouseRecord> records;
    ApiMouseListener* listener = ApiMouseListener::create(recordMouse, &records);
    ApiGridLayout* parent = ApiGridLayout::create();
    ApiLabel* child = ApiLabel::create("child");
    parent->setSize(200, 100);
    parent->addChildComponent(*child);
    child->setTopLeftPosition(100, 50);
    parent->addMouseListener(*listener, false);
    parent->addMouseListener(*listener, false);
    show(componentOf(parent), 200, 100);
    move(componentOf(parent), 20, 20);
    // A different position from the first move, so that it counts as a second one. Double
    // registration would otherwise give four records.
    move(componentOf(parent), 25, 22);
    ASSERT_EQ(countOf(records, MOUSE_MOVE), 2) << "registered twice, told once";
    // A reference into the vector: it is valid until the next record is added or the vector is
    // cleared below.
    const MouseRecord& moved = records.back();
    EXPECT_EQ(moved.event.eventComponent, parent);
    EXPECT_EQ(moved.wheel.deltaX, 0.0f);
    EXPECT_EQ(moved.wheel.deltaY, 0.0f);
    EXPECT_EQ(moved.wheel.isSmooth, 0);
    const juce::Point<int> screen = componentOf(parent).localPointToGlobal(juce::Point<int>(25, 22));
    EXPECT_FLOAT_EQ(moved.event.screenX, static_cast<float>(screen.x));
    EXPECT_FLOAT_EQ(moved.event.screenY, static_cast<float>(screen.y));

    records.clear();
    wheel(componentOf(parent), 30, 30, 0.0f, 0.25f);
    ASSERT_EQ(countOf(records, MOUSE_WHEEL_MOVE), 1);
    // Other events may be recorded along with the wheel, so the record is picked by type and not
    // by position.
    for (const MouseRecord& r : records)
        if (r.type == MOUSE_WHEEL_MOVE) {
            EXPECT_FLOAT_EQ(r.wheel.deltaY, 0.25f);
        }

    records.clear();
    click(componentOf(child), 3, 4);
    EXPECT_EQ(countOf(records, MOUSE_DOWN), 0) << "without the nested flag a child's events stay with it";

    parent->removeMouseListener(*listener);
    // The nested flag is changed by removing the listener and adding it again.
    parent->addMouseListener(*listener, true);
    records.clear();
    click(componentOf(child), 3, 4);
    ASSERT_EQ(countOf(records, MOUSE_DOWN), 1);
    for (const MouseRecord& r : records)
        if (r.type == MOUSE_DOWN) {
            EXPECT_EQ(r.event.eventComponent, child);
            // Positions are relative to the child that was hit: (3, 4), where the parent would see
            // (103, 54).
            EXPECT_FLOAT_EQ(r.event.mouseDownX, 3.0f);
            EXPECT_FLOAT_EQ(r.event.mouseDownY, 4.0f);
            // The earlier click on the child was not forwarded, but the toolkit counted it. This
            // one follows at the same place, so it arrives as click 2 and also brings a double
            // click.
            EXPECT_EQ(r.event.numberOfClicks, 2u);
        }
    EXPECT_EQ(countOf(records, MOUSE_UP), 1);
    EXPECT_EQ(countOf(records, MOUSE_DOUBLE_CLICK), 1) << "the second click at one place";
    parent->removeMouseListener(*listener);
    child->destroy();
    parent->destroy();
    listener->destroy();
    nullHandle<ApiMouseListener>()->destroy();
}

}  // namespace
}  // namespace Veltra::apiguitest
