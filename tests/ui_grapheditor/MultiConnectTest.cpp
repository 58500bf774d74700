// The multi-connect menu under a display: toggles and dashed, faded previews per acceptable input, "Empty",
// "Cancel" leaving nothing behind, "Connect" with what is ticked, and the toggle group's columns.
#include "CanvasFixture.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/MultiConnectPopupMenu.h"
#include "grapheditor/ToggleGroup.h"

namespace canvastest {
namespace {

// Sets up one target node whose three inputs differ: pin 0 owns an internal node, pin 1 is
// connected to another node and pin 2 is free. The tests rely on these indices.
class MultiConnectTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        source = add(NT_TEX_FLOAT, "source", 0, -100);
        other = add(NT_TEX_FLOAT, "other", 200, -100);
        mix = add(NT_TEX_MIX, "mix", 0, 100);
        mix->pinIx(1)->connectTo(other, 0);    // connected
        mix->pinIx(0)->createDefaultInput(0);  // owns an internal node
        makePanel(600, 400);
        show(*panel, 600, 400);
    }
    // Runs the menu; `during` runs inside its modal loop, then the button named `closeWith` is clicked.
    std::vector<std::pair<NodePin*, NodeItem*>> run(MultiConnectPopupMenu& menu, std::function<void()> during,
                                                    const char* closeWith) {
        // Queued before the menu opens, because showAndCollect() blocks; its modal loop then
        // delivers the callback. The menu is captured by reference and has to outlive the call,
        // while the function is copied.
        juce::MessageManager::callAsync([&menu, during, closeWith] {
            during();
            menu.getButton(closeWith).triggerClick();
        });
        // Starts with a dummy pair, so an empty result proves that the menu cleared the list and
        // did not just leave it alone.
        std::vector<std::pair<NodePin*, NodeItem*>> result{{nullptr, nullptr}};
        menu.showAndCollect(result);
        return result;
    }
    PinComponent& output() { return *box(source).getOutputPins()[0]; }

    Node* source = nullptr;
    Node* other = nullptr;
    Node* mix = nullptr;
};

TEST_F(MultiConnectTest, EmptyThenCancelLeavesNothingBehind) {
    ASSERT_NE(mix->pinIx(0)->ownedItem(), nullptr);
    EXPECT_TRUE(output().offersMultiConnect(box(mix)));
    // A node's output does not offer its own node as a target.
    EXPECT_FALSE(output().offersMultiConnect(box(source)));
    // Declared outside the block because they are checked after the menu has been destroyed.
    std::vector<bool> ticked, afterEmpty;
    std::vector<std::pair<NodePin*, NodeItem*>> result;
    {
        MultiConnectPopupMenu menu(*panel, output(), box(mix));
        ASSERT_EQ(menu.getToggles().size(), 3u);
        for (const auto& toggle : menu.getToggles()) ticked.push_back(toggle->getToggleState());
        // Every input starts ticked, including the one already connected and the one with an
        // internal node.
        EXPECT_EQ(ticked, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(panel->getPreviewConnectors().size(), 3u);
        for (const auto& entry : menu.getEntries()) {
            EXPECT_TRUE(entry.preview->isDashed());
            EXPECT_TRUE(entry.preview->isFaded());
            EXPECT_TRUE(entry.target->isHighlighted());
        }
        result = run(
            menu,
            [&] {
                menu.getButton("Empty").triggerClick();
                screenshot("menu");
            },
            "Cancel");
        // The button clicks are delivered in order before the menu closes.
        for (const auto& toggle : menu.getToggles()) afterEmpty.push_back(toggle->getToggleState());
        // Previews follow the ticks: after "Empty" only the one for pin 2 is left of three.
        EXPECT_EQ(panel->getPreviewConnectors().size(), 1u);
    }
    // "Empty" keeps the tick only on the free input; pin 0 owns a node and pin 1 has a connection.
    EXPECT_EQ(afterEmpty, (std::vector<bool>{false, false, true}));
    // Pin 2 was still ticked, so it is "Cancel" that makes the result empty.
    EXPECT_TRUE(result.empty());
    // The menu is gone by now, and its previews and pin highlights must have gone with it.
    EXPECT_TRUE(panel->getPreviewConnectors().empty());
    for (const auto& pin : box(mix).getInputPins()) EXPECT_FALSE(pin->isHighlighted());
}

TEST_F(MultiConnectTest, ConnectReturnsTheTickedPairs) {
    MultiConnectPopupMenu menu(*panel, output(), box(mix));
    const auto result = run(
        menu, [&] { menu.getToggles()[1]->triggerClick(); }, "Connect");
    // Clicking toggle 1 unticks it, which leaves pins 0 and 2, in pin order and each paired with
    // the source node.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], (std::pair<NodePin*, NodeItem*>{mix->pinIx(0), source}));
    EXPECT_EQ(result[1], (std::pair<NodePin*, NodeItem*>{mix->pinIx(2), source}));
    MultiConnectPopupMenu none(*panel, output(), box(mix));
    // "Connect" with nothing ticked is valid and returns no pairs.
    EXPECT_TRUE(run(none, [&] { none.getButton("None").triggerClick(); }, "Connect").empty());
}

TEST_F(MultiConnectTest, ToggleGroupColumns) {
    for (const auto& [count, columns] : {std::pair{100, 10}, std::pair{101, 6}, std::pair{0, 0}}) {
        std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
        for (int i = 0; i < count; ++i) toggles.push_back(std::make_unique<juce::ToggleButton>("Pin " + juce::String(i)));
        // The group is declared after the toggles it arranges, so it is destroyed before them.
        ToggleGroup group(toggles);
        EXPECT_EQ(group.getColumnCount(), columns) << count;
        if (count == 101) {
            // With 101 toggles a column holds 20 rows of 25 pixels. Five full columns take indices
            // 0 to 99, so index 100 starts the sixth at the top.
            EXPECT_EQ(toggles[100]->getY(), 0);
            EXPECT_EQ(group.getHeight(), 20 * 25);
        }
        if (count == 0) {
            // Without toggles there are no columns, yet the group keeps a width of 10.
            EXPECT_EQ(group.getWidth(), 10);
        }
    }
}

}  // namespace
}  // namespace canvastest
