// The image resolution editor: the preset table and menu, presets, the ratio lock and typed sizes as undo steps
// with the node keeping the ratio, the size limits, the layout and a screenshot.
#include "EditorFixture.h"
#include "inspector/ImageResolutionComponent.h"

namespace inspectortest {
namespace {

using ResolutionEditorTest = EditorTest;

Vec3<int> size(const NodeItem& node) { return node.attributes().attribute(A_VALUE).getInt3(); }

TEST_F(ResolutionEditorTest, PresetTableHoldsEveryGroupWithItsIdsAndCorrectedSizes) {
    Node* node = add(NT_IMAGE_RESOLUTION, "Resolution");
    ImageResolutionComponent editor(node, true);
    const std::map<int, ResolutionPreset>& presets = editor.presetTable();
    EXPECT_EQ(presets.size(), 161u);
    struct Range {
        int first, last;
    };
    // The ranges don't overlap and add up to 161 ids. Since each id is found and the count equals
    // the table's size, the table can't hold an id outside these ranges either.
    const Range ranges[] = {{1301, 1313}, {101, 112}, {200, 205}, {1200, 1215}, {1000, 1026}, {1100, 1114},
                            {300, 311},   {400, 408}, {600, 642}, {500, 504},   {1400, 1401}, {10000, 10000}};
    size_t counted = 0;
    for (const Range& r : ranges) {
        for (int id = r.first; id <= r.last; ++id) {
            const auto found = presets.find(id);
            ASSERT_NE(found, presets.end()) << id;
            if (id != kCustomResolutionPreset) {
                EXPECT_GT(found->second.width, 0) << id;
                EXPECT_GT(found->second.height, 0) << id;
            }
            ++counted;
        }
    }
    EXPECT_EQ(counted, presets.size());
    EXPECT_EQ(presets.at(1213).label, "1920 x 1080 (1080p HDTV)");
    EXPECT_EQ(presets.at(1401).width, 18432);
    // The entries that contradicted the standards, under their old ids.
    EXPECT_EQ(presets.at(1113).height, 1716);
    EXPECT_EQ(presets.at(111).height, 2400);
    EXPECT_EQ(presets.at(1000).label, "320 x 240   (4:3 0.08 MP)");
    EXPECT_EQ(presets.at(kCustomResolutionPreset).width, 0);

    // The menu: "Custom" first, then the groups; "Computer display" holds two sub-menus.
    juce::StringArray roots;
    // The iterator doesn't enter sub-menus by default, so roots gets the top level and the nested
    // menu needs an iterator of its own.
    for (juce::PopupMenu::MenuItemIterator it(editor.menu()); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        roots.add(item.text);
        if (item.text == "Computer display") {
            juce::StringArray inner;
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();) inner.add(sub.getItem().text);
            EXPECT_EQ(inner, juce::StringArray({"Aspect Ratio 4:3", "Aspect Ratio 16:10"}));
        }
    }
    EXPECT_EQ(roots, juce::StringArray({"Custom", "Analog broadcast", "Computer display", "Digital broadcast",
                                        "Digital camera", "Digital film", "Handheld display", "Power of two",
                                        "Square", "Video conferencing", "Virtual reality"}));
    // The combo box counts the selectable entries inside its sub-menus but not the sub-menu
    // titles, so the number matches the preset table.
    EXPECT_EQ(editor.presetComboBox().getNumItems(), 161);
}

TEST_F(ResolutionEditorTest, ChoosingAPresetWritesSizePresetAndRatioInOneStep) {
    Node* node = add(NT_IMAGE_RESOLUTION, "Resolution");
    ImageResolutionComponent editor(node, true);
    ASSERT_NE(editor.lockAspectToggle(), nullptr);
    // The synchronous notification runs the editor's handler inside this call, so the node can be
    // checked on the next line. With the lock off the ratio is stored as 0.
    editor.presetComboBox().setSelectedId(1213, juce::sendNotificationSync);
    EXPECT_EQ(size(*node).x, 1920);
    EXPECT_EQ(size(*node).y, 1080);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_PRESET), 1213);
    EXPECT_EQ(node->getAttributeValue<float>(A_ASPECT_RATIO), 0.0f);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_PRESET), kCustomResolutionPreset);
    EXPECT_EQ(editor.presetComboBox().getSelectedId(), kCustomResolutionPreset);

    // Setting the toggle without a notification turns the lock on but leaves no undo step, so the
    // count of 1 below comes from the preset alone. The step undone earlier no longer counts.
    editor.lockAspectToggle()->setToggleState(true, juce::dontSendNotification);
    editor.presetComboBox().setSelectedId(1213, juce::sendNotificationSync);
    EXPECT_EQ(size(*node).x, 1920);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_PRESET), 1213);
    EXPECT_FLOAT_EQ(node->getAttributeValue<float>(A_ASPECT_RATIO), 1.7777778f);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(node->getAttributeValue<float>(A_ASPECT_RATIO), 0.0f);
}

TEST_F(ResolutionEditorTest, LockedRatioAdjustsTheOtherSideOfTypedSizes) {
    Node* node = add(NT_IMAGE_RESOLUTION, "Resolution");
    node->attributes().attribute(A_VALUE).setInt3({1920, 1080, 0});
    // The value was written directly, so the node is marked dirty and evaluated before the editor
    // is created on it.
    node->attributes().markDirty(true);
    node->evaluate(true, true);
    ImageResolutionComponent editor(node, true);
    show(editor, 300, editor.getPreferredHeight());
    juce::ToggleButton& lock = *editor.lockAspectToggle();
    click(lock, 10, 8);
    ASSERT_TRUE(lock.getToggleState());
    EXPECT_FLOAT_EQ(node->getAttributeValue<float>(A_ASPECT_RATIO), 16.0f / 9.0f);
    EXPECT_EQ(undoSteps(), 1u);

    editor.presetComboBox().setSelectedId(1213, juce::sendNotificationSync);
    // Moves the test's clock on so that the typed size isn't merged into the step before it.
    clockMs += 5000;
    // With the ratio 16:9 held, the side that wasn't typed follows: width 1280 gives height 1280 *
    // 9 / 16 = 720, and below height 1080 gives width 1920. A typed size also sets the preset to
    // custom.
    typeInto(editor.widthNumericBox(), "1280");
    EXPECT_EQ(size(*node).x, 1280);
    EXPECT_EQ(size(*node).y, 720);
    EXPECT_EQ(static_cast<int>(editor.heightNumericBox().getValue()), 720);
    EXPECT_EQ(node->getAttributeValue<int32_t>(A_PRESET), kCustomResolutionPreset);
    EXPECT_EQ(editor.presetComboBox().getSelectedId(), kCustomResolutionPreset);
    clockMs += 5000;
    typeInto(editor.heightNumericBox(), "1080");
    EXPECT_EQ(size(*node).x, 1920);
    EXPECT_EQ(size(*node).y, 1080);
    EXPECT_EQ(static_cast<int>(editor.widthNumericBox().getValue()), 1920);
    screenshot();

    // Switching the lock off stores no ratio; the sides then change alone.
    click(lock, 10, 8);
    EXPECT_EQ(node->getAttributeValue<float>(A_ASPECT_RATIO), 0.0f);
    clockMs += 5000;
    typeInto(editor.widthNumericBox(), "1000");
    EXPECT_EQ(size(*node).y, 1080);
}

TEST_F(ResolutionEditorTest, TypedSizesKeepToTheLimitsAndMergeByTime) {
    Node* node = add(NT_IMAGE_RESOLUTION, "Resolution");
    ImageResolutionComponent editor(node, false);
    EXPECT_EQ(editor.lockAspectToggle(), nullptr);
    // Two rows of 16 with a gap of 3 make 35; the lock adds another gap and row, which gives 54 in
    // the test below.
    EXPECT_EQ(editor.getPreferredHeight(), 35);
    show(editor, 300, 35);
    // Typed values are clamped, not refused: 0 becomes 1, and 999999 below becomes kLargestSide.
    typeInto(editor.widthNumericBox(), "0");
    EXPECT_EQ(size(*node).x, 1);
    // Edits in both boxes share a step if they follow closely: after 500 the height joins the
    // width's step, after 1500 the next edit starts a new one. The limit for merging lies between
    // the two.
    clockMs += 500;
    typeInto(editor.heightNumericBox(), "999999");
    EXPECT_EQ(size(*node).y, ImageResolutionComponent::kLargestSide);
    EXPECT_EQ(undoSteps(), 1u);
    clockMs += 1500;
    typeInto(editor.heightNumericBox(), "480");
    EXPECT_EQ(size(*node).y, 480);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(ResolutionEditorTest, NarrowEditorsShrinkTheBoxesAndCloseTheGaps) {
    Node* node = add(NT_IMAGE_RESOLUTION, "Resolution");
    ImageResolutionComponent editor(node, true);
    EXPECT_EQ(editor.getPreferredHeight(), 54);
    // The layout is worked out from the width without a window. At 200 the size boxes are 62 wide
    // with 31 between them (43 + 62 = 105 to 136) and end 2 short of the edge; at 400 they are 77
    // wide with 46 between them (120 to 166).
    editor.setWidth(200);
    EXPECT_EQ(editor.getHeight(), 54);
    EXPECT_EQ(editor.widthNumericBox().getBounds(), juce::Rectangle<int>(43, 19, 62, 16));
    EXPECT_EQ(editor.heightNumericBox().getBounds(), juce::Rectangle<int>(136, 19, 62, 16));
    EXPECT_EQ(editor.presetComboBox().getBounds(), juce::Rectangle<int>(43, 0, 157, 16));
    EXPECT_EQ(editor.lockAspectToggle()->getBounds(), juce::Rectangle<int>(43, 38, 157, 16));
    editor.setWidth(400);
    EXPECT_EQ(editor.widthNumericBox().getBounds(), juce::Rectangle<int>(43, 19, 77, 16));
    EXPECT_EQ(editor.heightNumericBox().getX(), 166);
}

}  // namespace
}  // namespace inspectortest
