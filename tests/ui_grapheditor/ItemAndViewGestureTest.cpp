// Item and view gestures with real mouse events: moving the selection with grid snapping as one undo step,
// click selection with shift and ctrl, the lasso with a kept base selection, the popup click's 3-pixel dead
// zone against panning, a press on a box that a wire crosses, the middle-button pan and auto-scrolling while the
// mouse rests near the edge.
#include <optional>

#include "GestureFixture.h"

namespace canvastest {
namespace {

class ItemGestureTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        a = add(NT_TEX_FLOAT, "a", -150, 0);
        b = add(NT_TEX_FLOAT, "b", 0, 0);
        c = add(NT_TEX_FLOAT, "c", 150, 0);
        showCanvas();
    }
    std::vector<NodeItem*> selection() {
        std::vector<NodeItem*> items;
        changes.selectedItems(items);
        std::sort(items.begin(), items.end());
        return items;
    }
    static std::vector<NodeItem*> sorted(std::vector<NodeItem*> items) {
        std::sort(items.begin(), items.end());
        return items;
    }
    void selectAll() { changes.setSelection({a, b, c}, {}, true, true); }

    Node* a = nullptr;
    Node* b = nullptr;
    Node* c = nullptr;
};

TEST_F(ItemGestureTest, GridSnapPlacesThePressedItemAndKeepsTheOthersOffsetsInOneStep) {
    settingsNode->setAttributeValue(A_GRID_SNAP, true);
    preferences->setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{10, 10});
    settingsNode->evaluate(false, false);
    preferences->evaluate(false, false);
    runLoopFor(20);
    ASSERT_TRUE(panel->isGridSnapping());
    selectAll();
    runLoopFor(20);
    const juce::Point<float> grip = at(b->position()) + juce::Point<float>(3, 4);
    pressAt(grip);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::ITEM_STATE);
    dragTo(grip, grip + juce::Point<float>(33, 47));
    releaseAt(grip + juce::Point<float>(33, 47));
    EXPECT_EQ(b->position(), (Vec2<float>{30, 50}));
    EXPECT_EQ(a->position(), (Vec2<float>{-120, 50}));
    EXPECT_EQ(c->position(), (Vec2<float>{180, 50}));
    EXPECT_EQ(box(b).getCentre(), juce::Point<float>(30, 50));
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(a->position(), (Vec2<float>{-150, 0}));
    EXPECT_EQ(b->position(), (Vec2<float>{0, 0}));
    EXPECT_EQ(c->position(), (Vec2<float>{150, 0}));
}

// The node's own output wire runs back up across its box to an input above it: a press there and a short drag
// move the node and keep the connection.
TEST_F(GestureTest, APressInsideABoxTakesTheBoxAlsoWhereAWireCrossesIt) {
    Node* source = add(NT_TEX_FLOAT, "source", 0, 100);
    Node* mix = add(NT_TEX_MIX, "mix", 0, -100);
    mix->pinIx(1)->connectTo(source, 0);
    showCanvas();
    const NodeGraphEditorPanel::ConnectionRecord* record = panel->connectionTo(mix->pinIx(1));
    ASSERT_NE(record, nullptr);
    ConnectorComponent* wire = record->connector;
    NodeItemComponent& item = box(source);
    std::optional<juce::Point<float>> crossing;
    const juce::Point<float> topLeft = item.getCentre() - item.getSize() * 0.5f;
    for (float y = topLeft.y + 2; y < topLeft.y + item.getSize().y - 2 && !crossing; y += 1)
        for (float x = topLeft.x + 2; x < topLeft.x + item.getSize().x - 2 && !crossing; x += 1)
            if (item.hitTest(x, y) && wire->hitTest(x, y)) crossing = juce::Point<float>(x, y);
    ASSERT_TRUE(crossing.has_value()) << "the wire crosses the box";

    pressAt(*crossing);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::ITEM_STATE);
    dragTo(*crossing, *crossing + juce::Point<float>(40, 0));
    releaseAt(*crossing + juce::Point<float>(40, 0));
    EXPECT_EQ(source->position(), (Vec2<float>{40, 100}));
    EXPECT_EQ(mix->pinIx(1)->source(), source);
    EXPECT_NE(panel->connectionTo(mix->pinIx(1)), nullptr);
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(source->position(), (Vec2<float>{0, 100}));
}

TEST_F(ItemGestureTest, ClicksSelectAloneAddWithShiftAndToggleWithCtrl) {
    selectAll();
    runLoopFor(20);
    const juce::Point<float> vb = view(at(b->position()));
    click(*panel, vb.x, vb.y);
    EXPECT_EQ(selection(), sorted({b}));
    EXPECT_FALSE(history.canUndo());
    const juce::Point<float> va = view(at(a->position())), vc = view(at(c->position()));
    click(*panel, va.x, va.y, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(selection(), sorted({a, b}));
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    click(*panel, vc.x, vc.y, ctrl);
    EXPECT_EQ(selection(), sorted({a, b, c}));
    click(*panel, va.x, va.y, ctrl);
    EXPECT_EQ(selection(), sorted({b, c}));
}

TEST_F(ItemGestureTest, ShiftLassoKeepsTheEarlierSelectionAndDeselectsWhatLeavesIt) {
    changes.setSelection({c}, {}, true, true);
    runLoopFor(20);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    pressAt({-250, -100}, shift);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::LASSO_STATE);
    dragTo({-250, -100}, {20, 50});
    EXPECT_EQ(selection(), sorted({a, b, c}));
    // Back so that b leaves the rectangle: it is deselected again, c stays.
    dragTo({20, 50}, {-100, 50});
    releaseAt({-100, 50});
    EXPECT_EQ(selection(), sorted({a, c}));
    // Without shift the selection is cleared first.
    pressAt({250, 100});
    releaseAt({250, 100});
    EXPECT_TRUE(selection().empty());
}

using ViewGestureTest = ItemGestureTest;

TEST_F(ViewGestureTest, ARightPressOpensAMenuWithinThreePixelsAndPansBeyond) {
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const juce::Point<float> onB = view(at(b->position())), empty = view({0, 200});
    move(*panel, onB.x, onB.y);
    press(*panel, onB.x, onB.y, right);
    drag(*panel, onB.x + 3, onB.y);
    release(*panel, onB.x + 3, onB.y);
    EXPECT_EQ(canvas->itemMenus, 1);
    EXPECT_EQ(canvas->menuItem, b);
    EXPECT_EQ(selection(), sorted({b}));
    const juce::Point<float> before = panel->getViewOffset();
    move(*panel, empty.x, empty.y);
    press(*panel, empty.x, empty.y, right);
    drag(*panel, empty.x, empty.y + 3);
    EXPECT_EQ(panel->getViewOffset(), before);
    release(*panel, empty.x, empty.y + 3);
    EXPECT_EQ(canvas->canvasMenus, 1);
    press(*panel, empty.x, empty.y, right);
    drag(*panel, empty.x + 4, empty.y);
    release(*panel, empty.x + 4, empty.y);
    EXPECT_EQ(canvas->canvasMenus, 1);
    EXPECT_EQ(canvas->itemMenus, 1);
    EXPECT_EQ(panel->getViewOffset(), before + juce::Point<float>(4, 0));
}

TEST_F(ViewGestureTest, AMiddleDragPansFromTheFirstPixel) {
    const juce::Point<float> before = panel->getViewOffset(), from = view({0, 200});
    move(*panel, from.x, from.y);
    press(*panel, from.x, from.y, juce::ModifierKeys::middleButtonModifier);
    drag(*panel, from.x + 1, from.y);
    EXPECT_EQ(panel->getViewOffset(), before + juce::Point<float>(1, 0));
    drag(*panel, from.x + 31, from.y - 20);
    release(*panel, from.x + 31, from.y - 20);
    EXPECT_EQ(panel->getViewOffset(), before + juce::Point<float>(31, -20));
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::PAN_STATE);
}

// The toolkit repeats a drag only while the window system's button is down: the pointer and button are real.
TEST_F(ViewGestureTest, AnItemHeldNearTheEdgeKeepsScrolling) {
    const juce::Point<float> grip = view(at(c->position()));
    // The window manager may still move the window, and another program's window may lie above it: aim until
    // the pointer is where the panel thinks it is, over this window.
    bool aimed = false;
    for (int attempt = 0; attempt < 40 && !aimed; ++attempt) {
        systemPointer(*panel, grip.x, grip.y);
        runLoopFor(30);
        aimed = panel->getMouseXYRelative().toFloat().getDistanceFrom(grip) < 1.5f && systemPointerIsOver(*panel);
        if (!aimed) panel->getTopLevelComponent()->toFront(false);
    }
    ASSERT_TRUE(aimed);
    systemButton(true);
    // The window system's press reaches the panel once the loop has read it, later on a loaded machine.
    runLoopUntil([this] { return panel->getMouseState() == NodeGraphEditorPanel::ITEM_STATE; }, 2000);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::ITEM_STATE);
    // 795 is 10 pixels into the right margin of 15: 0.25 x 10 per step.
    for (float x = grip.x + 20; x < 795; x += 20) {
        systemPointer(*panel, x, grip.y);
        runLoopFor(10);
    }
    // Each repeat of the resting drag scrolls a step; a loaded machine may delay a repeat past any fixed time,
    // so each step is waited for.
    systemPointer(*panel, 795, grip.y);
    const float first = panel->getViewOffset().x;
    runLoopUntil([&] { return panel->getViewOffset().x < first; }, 3000);
    const float second = panel->getViewOffset().x;
    runLoopUntil([&] { return panel->getViewOffset().x < second; }, 3000);
    const float third = panel->getViewOffset().x;
    systemButton(false);
    runLoopFor(30);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::ITEM_STATE);
    EXPECT_LT(second, first);
    EXPECT_LT(third, second);
    // The dragged item follows the scrolled view.
    EXPECT_GT(c->position().x, 150.0f + (795 - grip.x));
}

}  // namespace
}  // namespace canvastest
