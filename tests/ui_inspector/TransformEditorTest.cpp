// The transform editor: its rows for two and three dimensions, the scale lock (initial state, locked scaling,
// the zero rule, the state kept in the pin), the rotation order, undo steps of drags and typed entries, and
// the editor the inspector row shows for a placement's transform.
#include "EditorFixture.h"
#include "inspector/TransformComponent.h"

namespace inspectortest {
namespace {

using TransformEditorTest = EditorTest;

// Reads the stored attribute straight from the node, so the expectations check the scene data and
// not what a box happens to display.
Vec3<float> vec(const NodeItem& node, AttributeId id) { return node.attributes().attribute(id).getFloat3(); }

// Changes the scale directly on the node, without going through a box or the lock button. The
// attributes are marked dirty and the node is evaluated, so the next editor or typed entry starts
// from this scale.
void setScale(NodeItem& node, Vec3<float> scale) {
    node.attributes().attribute(A_SCALE).setFloat3(scale);
    node.attributes().markDirty(true);
    node.evaluate(true, true);
}

class PlacementTransform : public TransformEditorTest {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, which is why the tests use pin
    // and transform without checking them for null.
    void SetUp() override {
        TransformEditorTest::SetUp();
        placement = add(NT_GEO_PLACEMENT, "Placement");
        pin = placement->pin(P_TRANSFORM);
        ASSERT_NE(pin, nullptr);
        transform = pin->ownedItem();
        ASSERT_NE(transform, nullptr);
        ASSERT_EQ(static_cast<Node*>(transform)->type(), NT_TRANSFORM_VALUE);
        // The lock state has three values: 0 is unlocked, 1 is locked and 2 means that nothing was
        // stored yet. The tests rely on a new pin starting at 2.
        ASSERT_EQ(pin->aspectLockState(), 2);
    }
    // None of these pointers owns its object; the transform belongs to the pin it was read from.
    Node* placement = nullptr;
    NodePin* pin = nullptr;
    NodeItem* transform = nullptr;
};

TEST_F(PlacementTransform, NeverStoredLockFollowsTheScaleAndIsStored) {
    setScale(*transform, {2, 2, 2});
    {
        // Building the editor is enough to settle an unstored state: the three components of (2,
        // 2, 2) are equal, so the button comes up on and 1 is written to the pin.
        TransformComponent editor(pin, transform);
        EXPECT_TRUE(editor.scaleGroup().lockButton()->getToggleState());
        EXPECT_EQ(pin->aspectLockState(), 1);
    }
    // Without going back to 2 the next editor would take over the 1 just stored and never look at
    // the scale. With (1, 2, 1) the components differ, so 0 is stored.
    pin->setAspectLockState(2);
    setScale(*transform, {1, 2, 1});
    {
        TransformComponent editor(pin, transform);
        EXPECT_FALSE(editor.scaleGroup().lockButton()->getToggleState());
        EXPECT_EQ(pin->aspectLockState(), 0);
    }
    // A stored state wins over the scale; the node form decides from the scale and stores nothing.
    setScale(*transform, {3, 3, 3});
    // The scale (3, 3, 3) alone would lock, but the pin still holds the 0 from the block above.
    TransformComponent stored(pin, transform);
    EXPECT_FALSE(stored.scaleGroup().lockButton()->getToggleState());
    // Declared before the editor that gets its address, so it is destroyed after that editor.
    TransformPinInfo info(3);
    TransformComponent nodeForm(&info, transform);
    EXPECT_TRUE(nodeForm.scaleGroup().lockButton()->getToggleState());
    EXPECT_EQ(pin->aspectLockState(), 0);
}

TEST_F(PlacementTransform, LockedScaleScalesEveryComponentAndZeroSwitchesItOff) {
    setScale(*transform, {2, 2, 2});
    TransformComponent editor(pin, transform);
    show(editor, 320, editor.getPreferredHeight());
    ASSERT_TRUE(editor.scaleGroup().lockButton()->getToggleState());
    // Y goes from 2 to 4, which is a factor of 2, and x and z end at 4 as well. The Z box is
    // checked too, because the editor has to refresh boxes nobody typed into.
    typeInto(*editor.boxOf("S.Y"), "4");
    EXPECT_EQ(vec(*transform, A_SCALE), (Vec3<float>{4, 4, 4}));
    EXPECT_FLOAT_EQ(static_cast<float>(editor.boxOf("S.Z")->getValue()), 4.0f);
    screenshot("locked");

    clockMs += 5000;
    setScale(*transform, {0, 1, 1});
    // No factor leads from 0 to 2, so x changes alone and the button goes off. The pin keeps its
    // 1: this switch-off is not stored.
    typeInto(*editor.boxOf("S.X"), "2");
    EXPECT_EQ(vec(*transform, A_SCALE), (Vec3<float>{2, 1, 1}));
    EXPECT_FALSE(editor.scaleGroup().lockButton()->getToggleState());
    EXPECT_EQ(pin->aspectLockState(), 1);

    // Unlocked, a typed component changes alone; a click on the button stores the state in the pin.
    clockMs += 5000;
    typeInto(*editor.boxOf("S.Z"), "3");
    EXPECT_EQ(vec(*transform, A_SCALE), (Vec3<float>{2, 1, 3}));
    MiniIconButton& lock = *editor.scaleGroup().lockButton();
    EXPECT_EQ(lock.getTooltip(), "Lock aspect ratio");
    // The button is off here while the pin still says 1, so the first click leaves the pin's value
    // as it was. The second click, which brings it to 0, shows that clicks are stored.
    click(lock, 8, 10);
    EXPECT_TRUE(lock.getToggleState());
    EXPECT_EQ(pin->aspectLockState(), 1);
    click(lock, 8, 10);
    EXPECT_EQ(pin->aspectLockState(), 0);
}

TEST_F(PlacementTransform, RotationOrderDragsAndTypedEntriesAreUndoSteps) {
    TransformComponent editor(pin, transform);
    show(editor, 320, editor.getPreferredHeight());
    ASSERT_NE(editor.rotationOrderComboBox(), nullptr);
    EXPECT_EQ(editor.rotationOrderComboBox()->getItemText(5), "ZYX");
    // Item ids start at 1 because a combo box uses 0 for no selection, while indices and the
    // attribute start at 0: id 6 is index 5 and is stored as 5. The synchronous notification makes
    // the change happen before the next line checks it.
    editor.rotationOrderComboBox()->setSelectedId(6, juce::sendNotificationSync);
    EXPECT_EQ(transform->getAttributeValue<int32_t>(A_ROTATION_ORDER), 5);
    EXPECT_EQ(undoSteps(), 1u);

    // A drag of a rotation box is one step.
    NumericBox& rx = *editor.boxOf("R.X");
    press(rx, 40, 8);
    // Twenty moves of 3 pixels lead from 40 to 100, where the button is released. The clock
    // advances 800 ms in all, and the drag must still count as one step.
    for (int i = 1; i <= 20; ++i) {
        drag(rx, 40.0f + 3.0f * static_cast<float>(i), 8);
        clockMs += 40;
    }
    release(rx, 100, 8);
    // The angle depends on the drag speed of the box, so the test asks just for a change and for
    // agreement between box and node.
    EXPECT_NE(vec(*transform, A_ROTATION).x, 0.0f);
    EXPECT_FLOAT_EQ(vec(*transform, A_ROTATION).x, static_cast<float>(rx.getValue()));
    EXPECT_EQ(undoSteps(), 2u);

    // Two typed translations 0.5 s apart are one step; 1.5 s later another.
    clockMs += 5000;
    typeInto(*editor.boxOf("T.X"), "1.5");
    clockMs += 500;
    typeInto(*editor.boxOf("T.Z"), "-2");
    EXPECT_EQ(vec(*transform, A_TRANSLATION), (Vec3<float>{1.5f, 0, -2}));
    EXPECT_EQ(undoSteps(), 3u);
    clockMs += 1500;
    typeInto(*editor.boxOf("T.Y"), "7");
    EXPECT_EQ(undoSteps(), 4u);
    // The first undo takes back T.Y, the second takes back T.X and T.Z together. The box must
    // follow the undone value without being rebuilt.
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(vec(*transform, A_TRANSLATION), (Vec3<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(static_cast<float>(editor.boxOf("T.X")->getValue()), 0.0f);
}

TEST_F(TransformEditorTest, TwoDimensionalTransformShowsRotationZAndTwoRowsEach) {
    Node* image = add(NT_TEX_IMAGE, "Image");
    NodePin* pin = image->pin(P_TRANSFORM);
    ASSERT_NE(pin, nullptr);
    ASSERT_EQ(pin->info().transformInfo->dimCount, 2);
    NodeItem* transform = pin->ownedItem();
    ASSERT_NE(transform, nullptr);
    TransformComponent editor(pin, transform);
    EXPECT_EQ(editor.rotationOrderComboBox(), nullptr);
    // Collects the captions in row order, so each comparison covers the order of the rows as well
    // as their presence.
    const auto captions = [](const TransformGroup& group) {
        juce::StringArray texts;
        for (const TransformGroup::Row& row : group.rows()) texts.add(row.label->getText());
        return texts;
    };
    EXPECT_EQ(captions(editor.rotationGroup()), juce::StringArray({"R.Z"}));
    EXPECT_EQ(captions(editor.scaleGroup()), juce::StringArray({"S.X", "S.Y"}));
    EXPECT_EQ(captions(editor.translationGroup()), juce::StringArray({"T.X", "T.Y"}));
    // A row takes 19 pixels: one rotation row, two scale rows, two translation rows and two gaps
    // of 5 make 105.
    EXPECT_EQ(editor.getPreferredHeight(), 19 + 38 + 38 + 10);

    // The layout: groups stacked 5 apart, the lock beside the scale rows.
    editor.setWidth(300);
    // The scale group starts below the single rotation row, at 19 + 5 = 24, and the translation
    // group at 24 + 38 + 5 = 67.
    EXPECT_EQ(editor.scaleGroup().getBounds(), juce::Rectangle<int>(0, 24, 300, 38));
    EXPECT_EQ(editor.translationGroup().getY(), 67);
    // The box starts at 43, right of its label, and gives up 19 pixels on the right: 16 for the
    // lock and 3 between them. The lock reaches from the top of the first box to the bottom of the
    // second, 19 + 16 = 35.
    EXPECT_EQ(editor.scaleGroup().rows()[1].box->getBounds(), juce::Rectangle<int>(43, 19, 300 - 19 - 43, 16));
    EXPECT_EQ(editor.scaleGroup().lockButton()->getBounds(), juce::Rectangle<int>(284, 0, 16, 35));
    // The translation group has no lock, so its boxes run to the right edge.
    EXPECT_EQ(editor.translationGroup().rows()[1].box->getWidth(), 300 - 43);

    // A locked 2D scale change scales z as well.
    editor.scaleGroup().lockButton()->setToggleState(true, juce::dontSendNotification);
    transform->attributes().attribute(A_SCALE).setFloat3({2, 2, 2});
    // Going from 2 to 1 halves the scale, and z must follow although no row shows it; otherwise it
    // would stay at 2 unseen.
    editor.scaleGroup().rows()[0].box->setValue(1, true);
    EXPECT_EQ(vec(*transform, A_SCALE), (Vec3<float>{1, 1, 1}));
}

TEST_F(PlacementTransform, InspectorRowOfThePlacementShowsTheTransformEditor) {
    select(placement);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 700);
    NodeStackItemComponent* row = rowOfPin(rootRow(), pin);
    ASSERT_NE(row, nullptr);
    // A click toggles the row, so clicking one that is already expanded would close it.
    if (!row->isExpanded()) click(*row, 30, 10);
    auto* editor = dynamic_cast<TransformComponent*>(row->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isShowing());
    EXPECT_NE(editor->rotationOrderComboBox(), nullptr);
}

}  // namespace
}  // namespace inspectortest
