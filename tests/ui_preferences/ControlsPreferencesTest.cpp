// The controls preferences page on a real local preferences node: the defaults of the seven navigation strips
// and the other controls, a clamped multiplier, choices made with the mouse in every strip stored in their
// three attributes, nothing stored before Ok, a missing node and the layout.
#include "PreferencesFixture.h"
#include "preferences/ControlsPreferencesComponent.h"
#include "preferences/ViewportNavigationConfigurator.h"
#include "testsupport/LogCapture.h"
#include "widgets/NumericBox.h"

namespace prefs_test {
namespace {

using namespace Veltra;
using Page = ControlsPreferencesComponent;

// Each row ties one strip to its caption, its three attributes and its defaults, given both as the
// text a box shows and as the code an attribute stores.
struct StripAttributes {
    Page::Action action;
    const char* caption;
    AttributeId mouseButton, invert, modifierKey;
    const char* mouseDefault;
    const char* keyDefault;
    int mouseCode, keyCode;  // the defaults' codes
};

// The codes are one-based positions in the shared lists, so "LMB" is 1 and "ALT" is 4. The tests
// loop over this table, so a row added here is checked in each of them.
const StripAttributes kStrips[] = {
    {Page::kCameraOrbit, "Camera orbit:", A_CAM_ORBIT_MOUSE_BUTTON, A_CAM_ORBIT_INVERT_FLAG, A_CAM_ORBIT_MOD_KEY, "LMB", "NONE", 1, 1},
    {Page::kCameraMove, "Camera move:", A_CAM_MOVE_MOUSE_BUTTON, A_CAM_MOVE_INVERT_FLAG, A_CAM_MOVE_MOD_KEY, "RMB", "NONE", 3, 1},
    {Page::kCameraDolly, "Camera dolly:", A_CAM_DOLLY_MOUSE_BUTTON, A_CAM_DOLLY_INVERT_FLAG, A_CAM_DOLLY_MOD_KEY, "WHEEL & MMB", "NONE", 5, 1},
    {Page::kCameraRotate, "Camera rotate:", A_CAM_ROTATE_MOUSE_BUTTON, A_CAM_ROTATE_INVERT_FLAG, A_CAM_ROTATE_MOD_KEY, "LMB", "ALT", 1, 4},
    {Page::kCameraRoll, "Camera roll:", A_CAM_ROLL_MOUSE_BUTTON, A_CAM_ROLL_INVERT_FLAG, A_CAM_ROLL_MOD_KEY, "RMB", "ALT", 3, 4},
    {Page::kImageZoom, "Image zoom:", A_IMAGE_ZOOM_MOUSE_BUTTON, A_IMAGE_ZOOM_INVERT_FLAG, A_IMAGE_ZOOM_MOD_KEY, "WHEEL", "CTRL", 4, 3},
    {Page::kImagePan, "Image pan:", A_IMAGE_PAN_MOUSE_BUTTON, A_IMAGE_PAN_INVERT_FLAG, A_IMAGE_PAN_MOD_KEY, "LMB", "CTRL", 1, 3},
};

class ControlsPage : public PreferencesTest {
protected:
    // Puts the page on screen before loading the settings, and leaves it unapplied. Attributes
    // therefore have to be set before this call if the page is to show them.
    Page& showPage(Node* node) {
        page = std::make_unique<Page>(node);
        showOnDialogBackground(*page);
        page->loadSettings();
        return *page;
    }
    Page& showPage() { return showPage(&preferences()); }
    void TearDown() override {
        // The page was given a pointer to the preferences node, so it goes before the base fixture
        // takes its own state down.
        page.reset();
        PreferencesTest::TearDown();
    }
    // The "Multiplier key:" row holds a number box and a combo box, so the widget type as well as
    // the caption decides which one is found.
    NumericBox& box(const char* caption) { return *inRow<NumericBox>(*page, caption); }
    juce::ComboBox& combo(const char* caption) { return *inRow<juce::ComboBox>(*page, caption); }
    juce::ToggleButton& spaceMouseInvert() {
        return *findChild<juce::ToggleButton>(
            *page, [](juce::ToggleButton& t) { return t.getButtonText() == "Invert 3D mouse controls."; });
    }

    std::unique_ptr<Page> page;
};

TEST_F(ControlsPage, NothingStoredShowsTheDefaults) {
    showPage();
    for (const StripAttributes& s : kStrips) {
        ViewportNavigationConfigurator& strip = page->strip(s.action);
        EXPECT_EQ(strip.mouseButtonBox().getText(), s.mouseDefault) << s.caption;
        EXPECT_EQ(strip.modifierKeyBox().getText(), s.keyDefault) << s.caption;
        EXPECT_FALSE(strip.invertToggle().getToggleState()) << s.caption;
        // Each strip sits beside its caption.
        EXPECT_EQ(strip.getY(), label(*page, s.caption)->getY()) << s.caption;
    }
    EXPECT_EQ(box("Multiplier key:").getValue(), 10.0);
    EXPECT_EQ(combo("Multiplier key:").getText(), "SHIFT");
    EXPECT_EQ(box("3D mouse speed").getValue(), 1.0);
    EXPECT_FALSE(spaceMouseInvert().getToggleState());
    EXPECT_EQ(combo("Scroll wheel action:").getText(), "Zoom");
    // The choice lists are shared, in code order.
    ASSERT_EQ(mouseButtonItems().size(), 7u);
    EXPECT_EQ(mouseButtonItems()[6].text, "WHEEL & LMB");
    EXPECT_EQ(mouseButtonItems()[6].id, 7);
    ASSERT_EQ(modifierKeyItems().size(), 5u);
    EXPECT_EQ(modifierKeyItems()[4].text, "CMD/WIN");
    // Comparing addresses shows that two calls return one and the same list, not equal copies.
    EXPECT_EQ(&mouseButtonItems(), &mouseButtonItems());
}

TEST_F(ControlsPage, AStoredMultiplierIsClampedAndStoredAsShown) {
    // Both numbers lie outside their ranges, one above and one below: 100 comes up as 40 and 0.001
    // as 0.02.
    preferences().setAttributeValue(A_CAM_MOD_KEY_MULTIPLIER, 100.0f);
    preferences().setAttributeValue(A_SPACE_MOUSE_SENSITIVITY, 0.001f);
    // No item has the id 9, so the combo box selects nothing. Its selected id is then 0, and that
    // 0 is what applying stores in place of the 9.
    preferences().setAttributeValue(A_NODE_GRAPH_EDITOR_SCROLL_ACTION, int32_t{9});
    showPage();
    EXPECT_EQ(box("Multiplier key:").getValue(), 40.0);
    // This is an exact comparison of doubles, so the lower limit must be the double 0.02. A float
    // 0.02f widened to double would differ.
    EXPECT_EQ(box("3D mouse speed").getValue(), 0.02);
    EXPECT_EQ(combo("Scroll wheel action:").getSelectedId(), 0);
    page->applySettings();
    EXPECT_EQ(preferences().getAttributeValue<float>(A_CAM_MOD_KEY_MULTIPLIER), 40.0f);
    EXPECT_EQ(preferences().getAttributeValue<float>(A_SPACE_MOUSE_SENSITIVITY), 0.02f);
    EXPECT_EQ(preferences().getAttributeValue<int32_t>(A_NODE_GRAPH_EDITOR_SCROLL_ACTION), 0);
}

TEST_F(ControlsPage, MouseChoicesInEveryStripArriveInTheirAttributes) {
    showPage();
    // Each strip takes the item after its default (wrapping), so every attribute changes.
    for (const StripAttributes& s : kStrips) {
        ViewportNavigationConfigurator& strip = page->strip(s.action);
        // The argument is a zero-based index while ids start at 1, so passing the current id picks
        // the next item. "WHEEL & MMB" has id 5, index 5 is the item with id 6, and 5 % 7 + 1 = 6
        // is expected below. Id 7 would wrap to index 0.
        chooseWithMouse(strip.mouseButtonBox(), strip.mouseButtonBox().getSelectedId() % 7);
        click(strip.invertToggle(), 8, 8);
        chooseWithMouse(strip.modifierKeyBox(), strip.modifierKeyBox().getSelectedId() % 5);
    }
    // Index 1 is the second item, which is stored as code 2.
    chooseWithMouse(combo("Scroll wheel action:"), 1);
    click(spaceMouseInvert(), 8, 8);
    screenshot();
    // This has to come before applySettings, as the same attributes are expected to change right
    // after it.
    EXPECT_FALSE(anyAttributeChanged()) << "nothing is stored before Ok";
    page->applySettings();
    for (const StripAttributes& s : kStrips) {
        EXPECT_EQ(preferences().getAttributeValue<int32_t>(s.mouseButton), s.mouseCode % 7 + 1) << s.caption;
        // Inversion is off by default, so a single click on each strip has to store true.
        EXPECT_TRUE(preferences().getAttributeValue<bool>(s.invert)) << s.caption;
        EXPECT_EQ(preferences().getAttributeValue<int32_t>(s.modifierKey), s.keyCode % 5 + 1) << s.caption;
    }
    EXPECT_EQ(preferences().getAttributeValue<int32_t>(A_NODE_GRAPH_EDITOR_SCROLL_ACTION), 2);
    EXPECT_TRUE(preferences().getAttributeValue<bool>(A_SPACE_MOUSE_INVERT));
}

TEST_F(ControlsPage, NothingIsStoredBeforeOkAndAnUnchangedOkStoresNothing) {
    showPage();
    click(page->strip(Page::kCameraRoll).invertToggle(), 8, 8);
    typeInto(box("3D mouse speed"), "2");
    // Destroying the page without applySettings is what leaving the dialog without Ok amounts to;
    // the two edits above must vanish with it.
    page.reset();
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
    // A second page on the same node loads the defaults and applies them untouched. Writing back
    // values equal to those in force must neither count as a change nor mark the attributes dirty.
    Page unchanged(&preferences());
    unchanged.loadSettings();
    unchanged.applySettings();
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
}

TEST_F(ControlsPage, AMissingNodeIsLoggedAndNothingIsStored) {
    // The capture starts before the page is built, so messages from the constructor, the load and
    // the apply are all caught.
    testsupport::LogCapture log;
    Page orphan(nullptr);
    orphan.loadSettings();
    orphan.applySettings();
    EXPECT_TRUE(log.contains("Tried to access null node"));
    // The fixture's own node is checked too: a page without a node must not fall back to writing
    // there.
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
}

TEST_F(ControlsPage, LabelsKeepTheirWidthWhenThePageWidens) {
    showPage();
    EXPECT_EQ(page->getWidth(), 540);
    EXPECT_EQ(page->getHeight(), 488);
    screenshot();
    juce::Label& caption = *label(*page, "Scroll wheel action:");
    // The bounds are copied, because the label reference would show the new ones after the resize.
    const juce::Rectangle<int> before = caption.getBounds();
    const int stripWidth = page->strip(Page::kImagePan).getWidth();
    // The page grows from 540 to 740 at the same height. The strip must take all 200 extra pixels,
    // and the caption must neither move nor stretch.
    page->setSize(740, 488);
    EXPECT_EQ(caption.getBounds(), before);
    EXPECT_EQ(page->strip(Page::kImagePan).getWidth(), stripWidth + 200);
}

}  // namespace
}  // namespace prefs_test
