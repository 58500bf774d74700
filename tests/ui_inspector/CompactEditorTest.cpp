// The compact editors of collapsed rows: the label/widget split, the multi-number boxes sharing the width,
// the pin's aspect lock in one undo step with its zero rules, truncation by an int node, the enum without
// snapping, the int colour's write, and a screenshot of collapsed rows.
#include <cmath>

#include "EditorFixture.h"
#include "inspector/CompactBoolComponent.h"
#include "inspector/CompactEnumComponent.h"
#include "inspector/CompactFloatComponent.h"
#include "inspector/CompactMultiFloatComponent.h"
#include "inspector/CompactRgbComponents.h"

namespace inspectortest {
namespace {

using CompactEditorTest = EditorTest;

// The editor width whose widget area (after the label) is the given width.
int widthForWidgetArea(int area) {
    // Searching for the width keeps the label formula out of the tests: they name the widget area
    // they need, and the smallest matching width below 2000 is used. A result of -1 means no such
    // width gives that area.
    for (int w = 0; w < 2000; ++w)
        if (w - CompactValueComponent::labelAreaWidth(w) == area) return w;
    return -1;
}

TEST_F(CompactEditorTest, LabelAndWidgetShareTheWidth) {
    Node* flag = add(NT_BOOL, "Flag");
    CompactBoolComponent editor(flag, "Flag");
    EXPECT_EQ(editor.nameLabel().getText(), "Flag:");
    struct Case {
        int width, label, widget;
    };
    // Label and widget leave a gap of 3 pixels: 100 - 47 - 50 = 3 and 200 - 77 - 120 = 3. Going
    // from 120 to 121 gives the extra pixel to the widget, while the label stays at 57. At width 0
    // the gap is dropped too, so neither part becomes negative.
    for (const Case c : {Case{100, 47, 50}, Case{120, 57, 60}, Case{121, 57, 61}, Case{200, 77, 120}, Case{0, 0, 0}}) {
        editor.setSize(c.width, 16);
        EXPECT_EQ(editor.nameLabel().getWidth(), c.label) << c.width;
        EXPECT_EQ(editor.button().getWidth(), c.widget) << c.width;
        EXPECT_EQ(editor.button().getX(), c.width - c.widget) << c.width;
    }
}

TEST_F(CompactEditorTest, MultiNumberBoxesNeedFortyPixelsEach) {
    Node* scale = add(NT_TRANSFORM_SCALE, "Scale");
    NodePin* pin = scale->pin(P_SCALE);
    CompactMultiFloatComponent three(pin->ownedItem(), "Scale", pin->info().floatInfo, pin, false);
    ASSERT_EQ(three.boxCount(), 3);
    // Three boxes of 40 pixels with two gaps of 3 need 3 * 40 + 2 * 3 = 126 pixels. At 125 the
    // boxes are hidden and the enlarge label takes their place; one pixel more brings them back.
    three.setSize(widthForWidgetArea(125), 16);
    EXPECT_TRUE(three.enlargeLabel().isVisible());
    EXPECT_FALSE(three.box(0)->isVisible());
    three.setSize(widthForWidgetArea(126), 16);
    EXPECT_FALSE(three.enlargeLabel().isVisible());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(three.box(i)->isVisible());
        EXPECT_EQ(three.box(i)->getWidth(), 40) << i;
    }
    EXPECT_EQ(three.box(1)->getX() - three.box(0)->getRight(), 3);

    // The second editor gets a hand-made two-component info and no pin, so it also covers an
    // editor that has no pin to ask.
    FloatPinInfo pair = FloatPinInfo::initFloat2(0, 0, 0, -10, 10, -10, 10);
    Node* node = add(NT_FLOAT, "Pair");
    CompactMultiFloatComponent two(node, "Pair", &pair, nullptr, false);
    ASSERT_EQ(two.boxCount(), 2);
    // With two boxes there is one gap: 2 * 40 + 3 = 83, so 82 is one pixel short.
    two.setSize(widthForWidgetArea(82), 16);
    EXPECT_TRUE(two.enlargeLabel().isVisible());
    two.setSize(widthForWidgetArea(83), 16);
    EXPECT_FALSE(two.enlargeLabel().isVisible());
    EXPECT_EQ(two.box(0)->getWidth() + two.box(1)->getWidth(), 80);
}

TEST_F(CompactEditorTest, AspectLockScalesInOneStepAndZeroUnlocks) {
    Node* film = add(NT_FILM_SETTINGS, "Film");
    NodePin* resolution = film->pin(P_RESOLUTION);
    NodeItem* size = resolution->ownedItem();
    ASSERT_NE(size, nullptr);
    size->setAttributeValue(A_VALUE, Vec2<int>{1920, 1080});
    resolution->setAspectLockState(1);
    CompactMultiFloatComponent editor(size, "Resolution", resolution->info().intInfo, resolution, false);
    // The editor must have its size before typeInto, which clicks at half of the box's width.
    show(editor, 300, 16);
    // The typed value gives the factor 960 / 1920 = 0.5, and the locked height follows as 1080 *
    // 0.5 = 540.
    typeInto(*editor.box(0), "960");
    EXPECT_EQ(size->getAttributeValue<Vec2<int>>(A_VALUE), (Vec2<int>{960, 540}));
    EXPECT_EQ(editor.box(1)->getValue(), 540.0);
    // This is the total on the history, not a difference: the setup above adds no step, and the
    // typed width and the height derived from it share one.
    EXPECT_EQ(undoSteps(), 1u);

    // Typing 0 with the lock on stores zeros and unlocks (a float pin without a lower limit).
    Node* scale = add(NT_TRANSFORM_SCALE, "Scale");
    NodePin* pin = scale->pin(P_SCALE);
    NodeItem* vector = pin->ownedItem();
    vector->attributes().attribute(A_VALUE).setFloat3({1920, 1080, 1});
    pin->setAspectLockState(1);
    CompactMultiFloatComponent scaled(vector, "Scale", pin->info().floatInfo, pin, false);
    // The factor is 0 / 1920 = 0, so the third component goes from 1 to 0 as well. Three zeros
    // hold no ratio that a later edit could scale by, which is why the lock must be gone
    // afterwards.
    scaled.box(0)->setValue(0, true);
    EXPECT_EQ(vector->attributes().attribute(A_VALUE).getFloat3(), (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(pin->aspectLockState(), 0);

    // Editing a component that is 0 with the lock on sets it alone, unlocks and writes nothing infinite.
    pin->setAspectLockState(1);
    // The old y is 0, so scaling would need 5 / 0, and multiplying the zeros in x and z by that
    // would give NaN. Only y may change here.
    scaled.box(1)->setValue(5, true);
    const Vec3<float> v = vector->attributes().attribute(A_VALUE).getFloat3();
    EXPECT_EQ(v, (Vec3<float>{0, 5, 0}));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_EQ(pin->aspectLockState(), 0);
}

TEST_F(CompactEditorTest, IntNodeThroughTheFloatBoxTruncatesTowardZero) {
    Node* count = add(NT_INT, "Count");
    IntPinInfo info = IntPinInfo::initInt(0, -100, 100, 0, -100, 100);
    CompactFloatComponent editor(count, "Count", &info, false, false);
    // The box works in doubles while the node stores an int32. After the write the box must show
    // the stored 3.0 and not the 3.7 that was entered.
    editor.box().setValue(3.7, true);
    EXPECT_EQ(count->getAttributeValue<int32_t>(A_VALUE), 3);
    EXPECT_EQ(editor.box().getValue(), 3.0);
    // The history reads this clock, which stands still unless a test moves it. The jump sets the
    // two edits apart in time, so they count as two undo steps.
    clockMs += 1500;
    // The negative value tells truncation from rounding down: -3.7 must become -3, where a floor
    // would give -4.
    editor.box().setValue(-3.7, true);
    EXPECT_EQ(count->getAttributeValue<int32_t>(A_VALUE), -3);
    EXPECT_EQ(undoSteps(), 2u);

    // A texture value without limits keeps to (0, largest float).
    Node* texture = add(NT_TEX_FLOAT, "Grey");
    // The typed null pointer selects the texture constructor while passing no info, so the limits
    // and the step checked below are the editor's own defaults.
    CompactFloatComponent textureEditor(texture, "Grey", static_cast<const TexturePinInfo*>(nullptr));
    textureEditor.box().setValue(-2, true);
    EXPECT_EQ(textureEditor.box().getValue(), 0.0);
    EXPECT_EQ(textureEditor.box().getStep(), 0.001);
}

TEST_F(CompactEditorTest, EnumIsNotSnappedAndIntColourWritesItsChannels) {
    const EnumPinValue values[] = {{0, "Zero"}, {3, "Three"}};
    const EnumPinInfo info(values, 2, 0);
    Node* choice = add(NT_ENUM, "Choice");
    choice->setAttributeValue(A_VALUE, int32_t{3});
    CompactEnumComponent editor(choice, "Choice", &info);
    // Ids are the enum value plus one, because a JUCE combo box uses id 0 for "nothing selected".
    // Value 3 therefore has id 4, and value 0 has id 1.
    EXPECT_EQ(editor.comboBox().getSelectedId(), 4);
    // The value 1 lies between the listed 0 and 3. The box must show no selection instead of
    // moving to a neighbour, which would misreport what the node holds.
    choice->setAttributeValue(A_VALUE, int32_t{1});
    choice->evaluate(true, true);
    EXPECT_EQ(editor.comboBox().getSelectedId(), 0);
    // The synchronous notification runs the editor's handler before the call returns, so the node
    // can be checked on the next line.
    editor.comboBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(choice->getAttributeValue<int32_t>(A_VALUE), 0);

    Node* colour = add(NT_INT, "Colour");
    CompactIntRgbComponent swatchEditor(colour, "Colour");
    swatchEditor.swatch().setColor(ColorF::fromRgb8(255, 128, 0));
    // The callback is called directly, so the check doesn't depend on whether setting the swatch's
    // colour notifies anyone. The middle channel has to survive the way through floats: 128 must
    // come back as 128, not 127.
    swatchEditor.colorChanged(swatchEditor.swatch());
    const Vec3<int> stored = colour->attributes().attribute(A_VALUE).getInt3();
    EXPECT_EQ(stored, (Vec3<int>{255, 128, 0}));
}

TEST_F(CompactEditorTest, CollapsedRowShowsItsCompactEditor) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    select(material);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 420);
    NodeStackItemComponent* row = rowOfPin(rootRow(), material->pin(P_OPACITY));
    ASSERT_NE(row, nullptr);
    // The compact editor belongs to the collapsed state, so a row that starts expanded is closed
    // first by a click on it.
    if (row->isExpanded()) click(*row, 30, 10);
    auto* compact = dynamic_cast<CompactFloatComponent*>(row->compactEditor());
    ASSERT_NE(compact, nullptr);
    ASSERT_TRUE(compact->isShowing());
    // Only the difference is checked, so steps left by the setup don't matter.
    const size_t steps = undoSteps();
    typeInto(compact->box(), "0.5");
    EXPECT_FLOAT_EQ(row->data().pin()->getFloat(), 0.5f);
    EXPECT_EQ(undoSteps(), steps + 1);
    screenshot("collapsed-rows");
}

}  // namespace
}  // namespace inspectortest
