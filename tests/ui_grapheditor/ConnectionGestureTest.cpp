// Connection gestures with real mouse events: a drag from an output snaps to the nearest acceptable input and
// names it in the tool tip, a grabbed connection re-routes or comes loose, the cutter disconnects what it
// crosses, and Ctrl over a node offers the multi-connect popup; each is one undo step.
#include "GestureFixture.h"
#include "grapheditor/NodeLasso.h"

namespace canvastest {
namespace {

using ConnectionGestureTest = GestureTest;

// A nested graph whose one texture input (an unnamed linker, first from the left) lies 150 units left of a
// point still on its box, with refused material inputs nearer to that point.
TEST_F(ConnectionGestureTest, OutputDragSnapsToNearestAcceptableInputAndConnectsInOneStep) {
    Node* source = add(NT_TEX_FLOAT, "source", -200, -150);
    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "group", false, {0, 100});
    Node* linker = add(NT_IN_TEXTURE, "", -1000, 0, group);
    for (int i = 0; i < 15; ++i) add(NT_IN_MATERIAL, "material", static_cast<float>(i), 0, group);
    showCanvas();
    NodeItemComponent& target = box(group);
    PinComponent& texture = *target.getInputPins()[0];
    ASSERT_EQ(texture.getPin(), linker->pinIx(0));
    const juce::Point<float> aim(texture.getPosition().x + 150, target.getCentre().y);
    ASSERT_TRUE(target.hitTest(aim.x, aim.y)) << "the box is " << target.getSize().x << " wide";
    for (const auto& pin : target.getInputPins()) {
        EXPECT_EQ(pin.get() == &texture, pin->getPin()->canConnectTo(source, true));
    }

    const juce::Point<float> start = outputOf(source).getPosition();
    pressAt(start);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::CONNECTOR_STATE);
    dragTo(start, aim);
    EXPECT_TRUE(panel->getDragToolTip().isVisible());
    EXPECT_EQ(panel->getDragToolTip().getText(), "input");
    EXPECT_EQ(panel->getDragToolTip().getName(), "DragTooltip");
    ASSERT_NE(panel->getDragConnector(), nullptr);
    EXPECT_EQ(panel->getDragConnector()->getEnd(), texture.getPosition());
    screenshot("drag");
    screenshotOf(panel->getDragToolTip(), "drag-tooltip");
    releaseAt(aim);
    EXPECT_FALSE(panel->getDragToolTip().isVisible());
    EXPECT_EQ(linker->pinIx(0)->source(), source);
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(linker->pinIx(0)->source(), nullptr);

    // Released on empty canvas: nothing is connected and no step is added.
    pressAt(start);
    dragTo(start, {300, -200});
    EXPECT_FALSE(panel->getDragToolTip().isVisible());
    releaseAt({300, -200});
    EXPECT_FALSE(history.canUndo());
}

class RerouteTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        source = add(NT_TEX_FLOAT, "source", 0, -100);
        mix = add(NT_TEX_MIX, "mix", 0, 100);
        mix->pinIx(1)->connectTo(source, 0);  // texture1, straight below the source
        showCanvas();
        ASSERT_NE(panel->connectionTo(mix->pinIx(1)), nullptr);
    }
    // A point on the connection 12 units above its destination end.
    juce::Point<float> nearDestination() { return inputOf(mix, 1).getPosition() - juce::Point<float>(0, 12); }

    Node* source = nullptr;
    Node* mix = nullptr;
};

TEST_F(RerouteTest, DroppedOnEmptyCanvasDisconnectsAndOneUndoRestores) {
    pressAt(nearDestination());
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::CONNECTOR_STATE);
    dragTo(nearDestination(), {300, 0});
    EXPECT_EQ(mix->pinIx(1)->source(), nullptr);
    // The destination end came loose: the drag's start stays at the source.
    ASSERT_NE(panel->getDragConnector(), nullptr);
    EXPECT_EQ(panel->getDragConnector()->getStart(), outputOf(source).getPosition());
    releaseAt({300, 0});
    EXPECT_EQ(mix->pinIx(1)->source(), nullptr);
    EXPECT_EQ(panel->connectionTo(mix->pinIx(1)), nullptr);
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(mix->pinIx(1)->source(), source);
}

TEST_F(RerouteTest, MovedToAnotherInputIsOneStepThatUndoesBothHalves) {
    const juce::Point<float> other = inputOf(mix, 2).getPosition();
    pressAt(nearDestination());
    dragTo(nearDestination(), other);
    EXPECT_EQ(panel->getDragToolTip().getText(), "texture2");
    releaseAt(other);
    EXPECT_EQ(mix->pinIx(1)->source(), nullptr);
    EXPECT_EQ(mix->pinIx(2)->source(), source);
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(mix->pinIx(1)->source(), source);
    EXPECT_EQ(mix->pinIx(2)->source(), nullptr);
}

TEST_F(RerouteTest, AGrabReleasedWithoutMotionChangesNothing) {
    pressAt(nearDestination());
    releaseAt(nearDestination());
    EXPECT_EQ(mix->pinIx(1)->source(), source);
    EXPECT_NE(panel->connectionTo(mix->pinIx(1)), nullptr);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.openTransactionCount(), 0u);
}

class CutterTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            const float x = -150.0f + 150.0f * static_cast<float>(i);
            Node* source = add(NT_TEX_FLOAT, "source", x, -100);
            Node* target = add(NT_TEX_MULTIPLY, "target", x, 100);
            target->pinIx(0)->connectTo(source, 0);
            targets.push_back(target);
        }
        changes.addUpdateObserver(&updates);
        showCanvas();
    }
    void TearDown() override {
        changes.removeUpdateObserver(&updates);
        GestureTest::TearDown();
    }
    const juce::ModifierKeys ctrlLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier};
    std::vector<Node*> targets;
    UpdateCounter updates;
};

TEST_F(CutterTest, AStrokeAcrossThreeConnectionsCutsThreePinsInOneStep) {
    pressAt({-250, 0}, ctrlLeft);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::CUTTER_STATE);
    dragTo({-250, 0}, {250, 0});
    // Back across the last connection: it counts once.
    dragTo({250, 0}, {100, 20});
    for (Node* target : targets) EXPECT_TRUE(panel->connectionTo(target->pinIx(0))->connector->isFaded());
    screenshot("cut");
    releaseAt({100, 20});
    for (Node* target : targets) EXPECT_EQ(target->pinIx(0)->source(), nullptr);
    EXPECT_EQ(updates.count, 1);
    EXPECT_TRUE(undoOnlyStep());
    for (Node* target : targets) EXPECT_NE(target->pinIx(0)->source(), nullptr);
}

TEST_F(CutterTest, BelowTheConnectionZoomTheSamePressStartsALasso) {
    panel->setView({400, 300}, 0.3f);
    pressAt({-250, 0}, ctrlLeft);
    EXPECT_EQ(panel->getMouseState(), NodeGraphEditorPanel::LASSO_STATE);
    dragTo({-250, 0}, {250, 10});
    releaseAt({250, 10});
    for (Node* target : targets) EXPECT_NE(target->pinIx(0)->source(), nullptr);
    EXPECT_FALSE(history.canUndo());
}

// Presses the "Connect" button of the multi-connect popup once it shows (its menu runs modally inside the drag).
class ConnectClicker : public juce::Timer {
public:
    ConnectClicker() { startTimer(20); }
    void timerCallback() override {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (juce::TextButton* button = find(juce::Desktop::getInstance().getComponent(i))) {
                stopTimer();
                clicked = true;
                button->triggerClick();
                return;
            }
    }
    bool clicked = false;

private:
    static juce::TextButton* find(juce::Component* component) {
        if (auto* button = dynamic_cast<juce::TextButton*>(component);
            button != nullptr && button->getButtonText() == "Connect" && button->isShowing())
            return button;
        for (juce::Component* child : component->getChildren())
            if (juce::TextButton* found = find(child)) return found;
        return nullptr;
    }
};

TEST_F(ConnectionGestureTest, CtrlOverANodeWithTwoAcceptableInputsConnectsBothInOneStep) {
    Node* source = add(NT_TEX_FLOAT, "source", -100, -100);
    Node* multiply = add(NT_TEX_MULTIPLY, "multiply", 50, 100);
    showCanvas();
    const juce::Point<float> start = outputOf(source).getPosition();
    const juce::Point<float> over = box(multiply).getCentre();
    pressAt(start);
    dragTo(start, start + juce::Point<float>(40, 40));
    ConnectClicker clicker;
    // The key goes down during the drag: the next step over the node opens the popup.
    const juce::ModifierKeys held(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::Point<float> v = view(over);
    press(*panel, view(start + juce::Point<float>(40, 40)).x, view(start + juce::Point<float>(40, 40)).y, held);
    drag(*panel, v.x, v.y);
    EXPECT_TRUE(clicker.clicked);
    releaseAt(over);
    EXPECT_EQ(multiply->pinIx(0)->source(), source);
    EXPECT_EQ(multiply->pinIx(1)->source(), source);
    EXPECT_EQ(history.openTransactionCount(), 0u);
    EXPECT_TRUE(undoOnlyStep());
    EXPECT_EQ(multiply->pinIx(0)->source(), nullptr);
    EXPECT_EQ(multiply->pinIx(1)->source(), nullptr);
}

}  // namespace
}  // namespace canvastest

namespace canvastest {
namespace {

// Every transaction a gesture begins is ended exactly once, whatever the gesture ends in.
TEST_F(RerouteTest, EveryGestureEndsTheTransactionsItBegins) {
    testdoubles::RecordingUndoHistory counting;
    AppServices::setUndoHistory(&counting);
    const auto balanced = [&] {
        const auto operations = counting.operations();
        const auto begins = std::count(operations.begin(), operations.end(), "beginTransaction");
        const auto ends = std::count(operations.begin(), operations.end(), "endTransaction");
        return begins == ends && counting.openTransactions == 0;
    };
    const juce::Point<float> out = outputOf(source).getPosition(), in = inputOf(mix, 0).getPosition();
    // A grab released at once, an output dropped on the canvas, an input dropped on an output, a press on a pin
    // with the right button, an item moved, a cut that crosses nothing and a plain lasso.
    pressAt(nearDestination());
    releaseAt(nearDestination());
    EXPECT_TRUE(balanced());
    pressAt(out);
    dragTo(out, {300, 0});
    releaseAt({300, 0});
    EXPECT_TRUE(balanced());
    pressAt(in);
    dragTo(in, out);
    releaseAt(out);
    EXPECT_TRUE(balanced());
    pressAt(in, juce::ModifierKeys::rightButtonModifier);
    releaseAt(in);
    EXPECT_TRUE(balanced());
    pressAt(at(mix->position()) + juce::Point<float>(25, 0));
    dragTo(at(mix->position()) + juce::Point<float>(25, 0), {200, 200});
    releaseAt({200, 200});
    EXPECT_TRUE(balanced());
    pressAt({-300, 250}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    dragTo({-300, 250}, {-250, 250});
    releaseAt({-250, 250});
    pressAt({-300, 250});
    releaseAt({-300, 250});
    EXPECT_TRUE(balanced());
    EXPECT_GT(counting.operations().size(), 0u);
    AppServices::setUndoHistory(&history);
}

}  // namespace
}  // namespace canvastest
