// The full float and int editors in real inspector rows and on their own: a drag as one undo step that tells
// the update observers, typed entries and step clicks merged by time, external writes refreshing without undo
// steps, the aspect lock's scaling, clamping and zero rule, the layout, and screenshots.
#include "EditorFixture.h"
#include "inspector/FloatComponent.h"
#include "inspector/IntComponent.h"

namespace inspectortest {
namespace {

using NumericEditorTest = EditorTest;

// The float editor of the row showing the pin, expanded.
FloatComponent* floatEditorOf(NodeStackItemComponent* row) {
    return row != nullptr ? dynamic_cast<FloatComponent*>(row->editor()) : nullptr;
}

TEST_F(NumericEditorTest, DragInARowIsOneUndoStepAndTypedEntriesMergeByTime) {
    // The material's rounded edges radius, fed by its own float value node.
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    NodePin* pin = material->pin(P_EDGES_ROUNDING);
    auto* grey = static_cast<Node*>(pin->ownedItem());
    ASSERT_NE(grey, nullptr);
    ASSERT_EQ(grey->type(), NT_FLOAT);
    grey->setAttributeValue(A_VALUE, 0.1f);
    select(material);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 700);
    NodeStackItemComponent* row = rowOfPin(rootRow(), pin);
    ASSERT_NE(row, nullptr);
    if (!row->isExpanded()) click(*row, 30, 10);
    FloatComponent* editor = floatEditorOf(row);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->numericBoxes().size(), 1u);
    NumericBox& box = *editor->numericBoxes()[0];
    ASSERT_TRUE(box.isShowing());
    EXPECT_FLOAT_EQ(static_cast<float>(box.getValue()), 0.1f);
    const size_t stepsBefore = undoSteps();
    const float before = value(*grey);

    press(box, 20, 8);
    for (int i = 1; i <= 50; ++i) {
        drag(box, 20.0f + 4.0f * static_cast<float>(i), 8);
        EXPECT_FLOAT_EQ(value(*grey), static_cast<float>(box.getValue())) << "step " << i;
        clockMs += 40;
    }
    release(box, 220, 8);
    EXPECT_NE(value(*grey), before);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    EXPECT_GE(updates.count, 45);
    const size_t afterDrag = undoSteps();

    // After the drag, a typed change opens a new step; entries 500 ms apart join it, 1500 ms apart do not.
    typeInto(box, "0.25");
    EXPECT_FLOAT_EQ(value(*grey), 0.25f);
    EXPECT_EQ(undoSteps(), afterDrag + 1);
    clockMs += 500;
    typeInto(box, "0.3");
    EXPECT_EQ(undoSteps(), afterDrag + 1);
    clockMs += 1500;
    typeInto(box, "0.35");
    EXPECT_EQ(undoSteps(), afterDrag + 2);

    // Step clicks 1500 ms apart make two steps.
    clockMs += 1500;
    click(box, static_cast<float>(box.getWidth() - 5), 8);
    EXPECT_GT(value(*grey), 0.35f);
    const float once = value(*grey);
    clockMs += 1500;
    click(box, static_cast<float>(box.getWidth() - 5), 8);
    EXPECT_GT(value(*grey), once);
    EXPECT_EQ(undoSteps(), afterDrag + 4);

    // Undoing everything back to the drag restores the value from before it, and the box follows.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(value(*grey), before);
    EXPECT_FLOAT_EQ(static_cast<float>(box.getValue()), before);
    screenshot("material-float");
}

TEST_F(NumericEditorTest, ExternalWritesRefreshEveryWidgetWithoutUndoSteps) {
    Node* node = add(NT_FLOAT, "Value");
    FloatPinInfo info = FloatPinInfo::initFloat3(0, 1, 2, 3, -100, 100, -10, 10);
    info.isColor = true;
    FloatComponent editor(&info, node);
    FloatComponent other(&info, node);
    editor.setWidth(300);
    ASSERT_EQ(editor.numericBoxes().size(), 3u);
    const size_t steps = undoSteps();

    // A script-like direct write.
    node->attributes().attribute(A_VALUE).setFloat3({0.5f, 0.25f, 0.125f});
    node->attributes().markDirty(true);
    node->evaluate(true, true);
    EXPECT_FLOAT_EQ(static_cast<float>(editor.numericBoxes()[2]->getValue()), 0.125f);
    EXPECT_FLOAT_EQ(editor.swatch()->color().g, 0.25f);

    // Another editor's write: one step, and this editor shows it.
    other.numericBoxes()[0]->setValue(0.75, true);
    EXPECT_FLOAT_EQ(static_cast<float>(editor.numericBoxes()[0]->getValue()), 0.75f);
    EXPECT_EQ(undoSteps(), steps + 1);

    // An undo refreshes and adds nothing.
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(static_cast<float>(editor.numericBoxes()[0]->getValue()), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(other.numericBoxes()[0]->getValue()), 0.5f);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(NumericEditorTest, AspectLockScalesClampsAndKeepsThePinStateOnZero) {
    Node* scale = add(NT_TRANSFORM_SCALE, "Scale");
    NodePin* pin = scale->pin(P_SCALE);
    ASSERT_NE(pin->ownedItem(), nullptr);
    NodeItem* vector = pin->ownedItem();
    vector->attributes().attribute(A_VALUE).setFloat3({2, 3, 4});
    pin->setAspectLockState(1);
    auto editor = std::make_unique<FloatComponent>(pin, vector);
    ASSERT_NE(editor->aspectLockButton(), nullptr);
    EXPECT_TRUE(editor->aspectLockButton()->getToggleState());
    editor->numericBoxes()[0]->setValue(4, true);
    EXPECT_EQ(vector->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{4, 6, 8}));
    EXPECT_FLOAT_EQ(static_cast<float>(editor->numericBoxes()[2]->getValue()), 8.0f);

    // Components pushed past their limits are clamped one by one (node form with limits of 10).
    FloatPinInfo limited = FloatPinInfo::initFloat3(FLOAT_PIN_ALLOW_LOG | FLOAT_PIN_ASPECT_LOCK, 0, 0, 0, 0, 10, 0, 10);
    ASSERT_TRUE(limited.aspectLock);
    {
        FloatComponent clamped(&limited, vector);
        clamped.aspectLockButton()->setToggleState(true, juce::dontSendNotification);
        clamped.numericBoxes()[0]->setValue(6, true);
        EXPECT_EQ(vector->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{6, 9, 10}));
    }

    // The changed component at 0: only it changes, the button goes off, the pin keeps "locked".
    vector->attributes().attribute(A_VALUE).setFloat3({0, 3, 4});
    vector->evaluate(true, true);
    editor->numericBoxes()[0]->setValue(5, true);
    EXPECT_EQ(vector->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{5, 3, 4}));
    EXPECT_FALSE(editor->aspectLockButton()->getToggleState());
    EXPECT_EQ(pin->aspectLockState(), 1);
    editor = std::make_unique<FloatComponent>(pin, vector);
    EXPECT_TRUE(editor->aspectLockButton()->getToggleState());

    // A click on the button stores the state in the pin.
    show(*editor, 300, editor->getPreferredHeight());
    editor->setWidth(300);
    click(*editor->aspectLockButton(), 8, 8);
    EXPECT_EQ(pin->aspectLockState(), 0);
}

TEST_F(NumericEditorTest, LayoutFollowsSwatchLockAndComponentCount) {
    Node* node = add(NT_FLOAT, "Colour");
    FloatPinInfo info = FloatPinInfo::initFloat3(FLOAT_PIN_ALLOW_LOG | FLOAT_PIN_ASPECT_LOCK, 0.2f, 0.4f, 0.6f, 0, 1, 0, 1);
    info.isColor = true;
    node->attributes().attribute(A_VALUE).setFloat3({0.2f, 0.4f, 0.6f});
    FloatComponent editor(&info, node);
    editor.setWidth(300);
    EXPECT_EQ(editor.getHeight(), 19 * 3 - 3);
    EXPECT_EQ(editor.swatch()->getBounds(), juce::Rectangle<int>(0, 0, 43, 54));
    EXPECT_EQ(editor.captionLabels()[1]->getBounds(), juce::Rectangle<int>(49, 19, 16, 16));
    EXPECT_EQ(editor.numericBoxes()[2]->getBounds(), juce::Rectangle<int>(68, 38, 300 - 68 - 19, 16));
    EXPECT_EQ(editor.aspectLockButton()->getBounds(), juce::Rectangle<int>(284, 0, 16, 54));
    EXPECT_EQ(editor.aspectLockButton()->getTooltip(), "Lock aspect ratio");
    show(editor, 300, editor.getHeight());
    screenshot("float3-swatch-lock");

    // One component: no caption, no lock, the box from 43.
    FloatPinInfo single = FloatPinInfo::initFloat(FLOAT_PIN_ALLOW_LOG | FLOAT_PIN_ASPECT_LOCK, 0, 0, 1, 0, 1, 0.01f);
    FloatComponent one(&single, node);
    one.setWidth(200);
    EXPECT_EQ(one.getHeight(), 16);
    EXPECT_EQ(one.captionLabels()[0], nullptr);
    EXPECT_EQ(one.aspectLockButton(), nullptr);
    EXPECT_EQ(one.numericBoxes()[0]->getX(), 43);
    EXPECT_TRUE(one.hasLogScaleOption());
    one.toggleLogScale();
    EXPECT_TRUE(one.isLogScale());

    // Without the log option the toggle changes nothing.
    FloatPinInfo plain = FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f);
    FloatComponent linear(&plain, node);
    linear.toggleLogScale();
    EXPECT_FALSE(linear.isLogScale());
}

TEST_F(NumericEditorTest, ColourPickerWritesKeepToTheLimits) {
    Node* node = add(NT_FLOAT, "Colour");
    FloatPinInfo info = FloatPinInfo::initFloat3(0, 0, 0, 0, 0, 0.5f, 0, 0.5f);
    info.isColor = true;
    FloatComponent editor(&info, node);
    editor.swatch()->setColor(ColorF::fromRgb(0.9f, 0.2f, -1.0f));
    editor.colorChanged(*editor.swatch());
    EXPECT_EQ(node->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{0.5f, 0.2f, 0.0f}));
    EXPECT_EQ(undoSteps(), 1u);
    clockMs += 300;
    editor.colorChanged(*editor.swatch());
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(NumericEditorTest, IntEditorTruncatesClampsAndWritesItsComponentCount) {
    Node* node = add(NT_INT, "Count");
    IntPinInfo info = IntPinInfo::initInt(0, -5, 5, 0, -5, 5);
    IntComponent editor(&info, node);
    editor.numericBoxes()[0]->setValue(3.9, true);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), 3);
    editor.numericBoxes()[0]->setValue(-4.9, true);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), -4);
    editor.numericBoxes()[0]->setValue(12, true);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_VALUE), 5);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(editor.isPercentDisplay());
}

}  // namespace
}  // namespace inspectortest
