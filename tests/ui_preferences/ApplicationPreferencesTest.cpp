// The application preferences page on a real local preferences node: the defaults it shows, values clamped
// and converted on the way in and out, folders stored absolute, the folder choosers, the pixel-density
// calculator's dialog, the disabled and hidden rows, nothing stored before Ok, a missing node and the layout.
#include <cmath>

#include "PreferencesFixture.h"
#include "preferences/ApplicationPreferencesComponent.h"
#include "preferences/ResolutionCalculatorComponent.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "widgets/NumericBox.h"

namespace prefs_test {
namespace {

using namespace Veltra;

// The lookup helpers find controls by the texts a user sees and search the current page, so
// showPage has to be called before any of them. Changing a caption on the page means changing it
// here too.
class ApplicationPage : public PreferencesTest {
protected:
    // The page is put on its background before the settings are loaded, so loading acts on a page
    // that is already laid out. A second call replaces the page, and references to its controls
    // end with it.
    ApplicationPreferencesComponent& showPage(Node* node) {
        page = std::make_unique<ApplicationPreferencesComponent>(node);
        showOnDialogBackground(*page);
        page->loadSettings();
        return *page;
    }
    ApplicationPreferencesComponent& showPage() { return showPage(&preferences()); }
    // The page holds a pointer to the preferences node, so it has to go before the base class
    // takes its part down.
    void TearDown() override {
        page.reset();
        PreferencesTest::TearDown();
    }

    // The parameter nth picks one of several boxes in a row: for the grid spacing, 0 is the x
    // value and 1 the y value.
    NumericBox& box(const char* caption, size_t nth = 0) { return *inRow<NumericBox>(*page, caption, nth); }
    juce::ComboBox& combo(const char* caption) { return *inRow<juce::ComboBox>(*page, caption); }
    juce::TextEditor& folder(const char* caption) { return *inRow<juce::TextEditor>(*page, caption); }
    // A toggle carries its caption itself instead of having a label beside it, so it is found by
    // its button text.
    juce::ToggleButton& toggle(const char* text) {
        return *findChild<juce::ToggleButton>(*page, [text](juce::ToggleButton& t) { return t.getButtonText() == text; });
    }

    std::unique_ptr<ApplicationPreferencesComponent> page;
};

TEST_F(ApplicationPage, NothingStoredShowsTheDefaults) {
    // Nothing was written to the node before, so the values below are the ones a fresh
    // installation shows.
    showPage();
    EXPECT_TRUE(toggle("Use relative paths.").getToggleState());
    EXPECT_EQ(combo("Color picker space:").getText(), "sRGB");
    EXPECT_EQ(box("Undo steps count:").getValue(), 1000);
    EXPECT_EQ(box("Grid spacing:", 0).getValue(), 40);
    EXPECT_EQ(box("Grid spacing:", 1).getValue(), 40);
    EXPECT_TRUE(toggle("Use native file dialogs.").getToggleState());
    EXPECT_EQ(box("Default image size:").getValue(), 120);
    EXPECT_EQ(combo("Display mode for materials:").getText(), "Sphere");
    EXPECT_EQ(combo("Display mode for textures:").getText(), "Plane");
    // The density is stored per metre as a float and shown per inch. The way there and back leaves
    // a small rounding error, hence the tolerance here and the exact check on the text.
    EXPECT_NEAR(box("Pixel density (per inch):").getValue(), 96.0, 1e-4);
    EXPECT_EQ(box("Pixel density (per inch):").getText(), "96");
    EXPECT_EQ(box("Samples/px:").getValue(), 64);
    EXPECT_FALSE(toggle("Enable scripted graph development.").getToggleState());
    EXPECT_FALSE(toggle("Enable statistics collection.").getToggleState());
    EXPECT_EQ(box("Max. parallel uploads:").getValue(), 2);
    EXPECT_TRUE(folder("Script directory:").isEmpty());
    EXPECT_TRUE(folder("Workspace layouts directory:").isEmpty());
    // The two preview lists offer the sphere first; the tooltips keep their wording.
    EXPECT_EQ(combo("Display mode for textures:").getItemText(0), "Sphere");
    EXPECT_EQ(combo("Display mode for materials:").getTooltip(), "Default display mode for material previews");
    EXPECT_EQ(toggle("Use native file dialogs.").getTooltip(),
              "Enabes/disable the use of OS native file dialogs in VeltraRender.");
    EXPECT_EQ(toggle("Enable scripted graph development.").getTooltip(),
              "Allow inspecting the contents and the scriptsinside scripted node graphs.");
}

TEST_F(ApplicationPage, StoredValuesAreClampedAndConvertedBothWays) {
    // Each stored value breaks a rule of its control: 20 steps are below the minimum of 50, shape
    // 3 matches no list entry, and of the grid pair just the 2000 exceeds the maximum of 1000.
    preferences().setAttributeValue(A_UNDO_STEPS_COUNT, int32_t{20});
    preferences().setAttributeValue(A_MAT_PREVIEW_SHAPE, int32_t{3});
    preferences().setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{7, 2000});
    showPage();
    EXPECT_EQ(box("Undo steps count:").getValue(), 50);
    // An id without an entry leaves the combo box with no selection, which is id 0 and an empty
    // text.
    EXPECT_EQ(combo("Display mode for materials:").getSelectedId(), 0);
    EXPECT_TRUE(combo("Display mode for materials:").getText().isEmpty());
    EXPECT_EQ(box("Grid spacing:", 1).getValue(), 1000);
    // 300 per inch is stored as 300 / 0.0254, about 11811 per metre.
    typeInto(box("Pixel density (per inch):"), "300");
    // The fraction is cut off and not rounded, so 99.9 is stored as 99.
    typeInto(box("Default image size:"), "99.9");
    page->applySettings();
    // The corrected values are written back on Ok although nobody touched these controls: 20
    // becomes 50, and the unmatched shape 3 becomes 0.
    EXPECT_EQ(preferences().getAttributeValue<int32_t>(A_UNDO_STEPS_COUNT), 50);
    EXPECT_EQ(preferences().getAttributeValue<float>(A_MAT_PREVIEW_DPI), static_cast<float>(300.0 / 0.0254));
    EXPECT_EQ(preferences().getAttributeValue<int32_t>(A_MAT_PREVIEW_SHAPE), 0);
    EXPECT_EQ(preferences().getAttributeValue<int32_t>(A_MAT_PREVIEW_IMG_SIZE), 99);
    // The two grid components are limited separately, so the 7 stays as it is.
    EXPECT_EQ(preferences().getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION), (Vec2<int>{7, 1000}));
    EXPECT_TRUE(preferences().attributes().dirty());
}

TEST_F(ApplicationPage, FoldersAreStoredAbsoluteAndChosenFromTheStoredOne) {
    // Two different existing folders, so a start folder and a chosen folder cannot be mistaken for
    // each other.
    testsupport::TempDir stored, picked;
    preferences().setAttributeValue(A_SCRIPT_DIRECTORY, stored.path().string());
    showPage();
    typeInto(folder("Script directory:"), "scripts/mine");
    // The chooser starts at the stored folder, not at the typed one; a choice that is no folder changes nothing.
    chooser.answer = FileName(picked.path().string() + "/missing");
    // The chooser's answer is set before each click and names a folder that does not exist here.
    // The request is still recorded, which lets the test check what the page asked for.
    click(*inRow<juce::TextButton>(*page, "Script directory:"), 10, 8);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Select Default Scripts Path");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(chooser.requests[0].start.getFullString(), stored.path().string());
    EXPECT_TRUE(chooser.requests[0].wildcards.empty());
    EXPECT_EQ(folder("Script directory:").getText(), "scripts/mine");
    // An empty file name is how the chooser reports that it was cancelled.
    chooser.answer = FileName();
    click(*inRow<juce::TextButton>(*page, "Script directory:"), 10, 8);
    EXPECT_EQ(folder("Script directory:").getText(), "scripts/mine") << "a cancelled chooser";
    page->applySettings();
    // The relative text is completed from the current working directory when it is stored; the
    // field itself kept what was typed.
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_SCRIPT_DIRECTORY),
              juce::File::getCurrentWorkingDirectory().getChildFile("scripts/mine").getFullPathName().toStdString());
    // An empty field stays empty. Completing it like the other one would turn no folder into the
    // working directory.
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR), "");

    // An existing folder goes into the field; the layouts chooser has its own title and no stored start.
    chooser.answer = FileName(picked.path().string());
    click(*inRow<juce::TextButton>(*page, "Workspace layouts directory:"), 10, 8);
    // The third request, after the two for the script folder.
    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_EQ(chooser.requests[2].title, "Select workspace layouts directory");
    EXPECT_TRUE(chooser.requests[2].start.isEmpty());
    EXPECT_EQ(folder("Workspace layouts directory:").getText(), juce::String(picked.path().string()));
    page->applySettings();
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR), picked.path().string());
}

TEST_F(ApplicationPage, TheCalculatorsValueIsTakenHoweverItsDialogClosed) {
    showPage();
    // The button opens a modal dialog: a timer acts in it, as the person in front of it would. The key the
    // step types runs the message loop, where the toolkit may call the timer again: that call does nothing.
    struct InDialog : juce::Timer {
        // Does the work inside the dialog and returns true when finished. Until then the timer
        // calls it again on each tick.
        std::function<bool()> step;
        bool done = false, stepping = false;
        void timerCallback() override {
            if (done || stepping) return;
            stepping = true;
            done = step();
            stepping = false;
        }
    } driver;
    juce::String title;
    bool resizable = true;
    double openedWith = 0;
    juce::Colour background;
    driver.step = [&] {
        auto* calculator = dynamic_cast<juce::ResolutionCalculatorComponent*>(
            juce::Component::getCurrentlyModalComponent() != nullptr
                ? findChild<juce::ResolutionCalculatorComponent>(*juce::Component::getCurrentlyModalComponent())
                : nullptr);
        // The first ticks may come before the dialog is on screen; returning false tries again 50
        // ms later.
        if (calculator == nullptr || !calculator->isShowing()) return false;
        auto* window = calculator->findParentComponentOfClass<juce::DialogWindow>();
        // The dialog no longer exists when the expectations run, so what they need is copied out
        // now.
        title = window->getName();
        resizable = window->isResizable();
        background = window->getBackgroundColour();
        openedWith = calculator->getDpi();
        // The density box is recognised by its position, y = 104, so moving it in the calculator's
        // layout requires a change here.
        findChild<NumericBox>(*calculator, [](NumericBox& b) { return b.getY() == 104; })->setValue(144.0, true);
        screenshotOf(*window, "dialog");
        // Escape closes the dialog without any button being pressed, and the page must take the
        // value all the same.
        typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
        return true;
    };
    // Both timers have to run before the click, because the click can stay inside the dialog's
    // message loop until the dialog closes.
    driver.startTimer(50);
    // Ends whatever dialog is still open after 8 seconds, so a step that never finds its controls
    // makes the test fail instead of hang.
    struct Rescue : juce::Timer {
        void timerCallback() override {
            stopTimer();
            if (juce::Component* modal = juce::Component::getCurrentlyModalComponent()) modal->exitModalState(7);
        }
    } rescue;
    rescue.startTimer(8000);
    click(*buttonWithText(*page, "Calculate..."), 10, 8);
    // Waits for both conditions: the step has finished and the dialog is really gone.
    ASSERT_TRUE(runLoopUntil([&] { return driver.done && juce::Component::getCurrentlyModalComponent() == nullptr; }));
    driver.stopTimer();
    rescue.stopTimer();
    EXPECT_EQ(title, "Calculate pixel density");
    EXPECT_FALSE(resizable);
    EXPECT_EQ(background, lookAndFeel.getDialogBackgroundColour());
    // The calculator starts from the density the page shows, here the default.
    EXPECT_NEAR(openedWith, 96.0, 1e-4);
    EXPECT_DOUBLE_EQ(box("Pixel density (per inch):").getValue(), 144.0);
    EXPECT_FALSE(anyAttributeChanged()) << "the page stores nothing before Ok";
}

TEST_F(ApplicationPage, StatisticsAndTheLocalDbRowAreOutOfReach) {
    // The value is written and settled before the page exists. Otherwise the attribute would still
    // count as changed at the end, and the last check could not tell this write from one by the
    // page.
    preferences().setAttributeValue(A_LOCALDB_DIR, std::string("/var/db/local"));
    settle();
    showPage();
    juce::ToggleButton& statistics = toggle("Enable statistics collection.");
    EXPECT_FALSE(statistics.isEnabled());
    click(statistics, 8, 8);
    EXPECT_FALSE(statistics.getToggleState());
    EXPECT_FALSE(label(*page, "Local DB directory:")->isVisible());
    // Hiding alone is not enough: every component of the row is disabled too.
    for (juce::Component* c : rowOf(*page, "Local DB directory:")) {
        EXPECT_FALSE(c->isVisible());
        EXPECT_FALSE(c->isEnabled());
    }
    // Ok leaves the stored path as it is, even though the page has a hidden field for it.
    page->applySettings();
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_LOCALDB_DIR), "/var/db/local");
    EXPECT_FALSE(preferences().attributes().attribute(A_LOCALDB_DIR).changed());
}

TEST_F(ApplicationPage, NothingIsStoredBeforeOk) {
    showPage();
    click(toggle("Use relative paths."), 8, 8);
    EXPECT_FALSE(toggle("Use relative paths.").getToggleState());
    typeInto(box("Samples/px:"), "128");
    typeInto(folder("Script directory:"), "/tmp");
    // Destroying the page without applySettings is what closing it without Ok amounts to, after
    // one change each to a toggle, a number and a folder.
    page.reset();
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
    // Ok with the values shown as loaded changes nothing either.
    ApplicationPreferencesComponent unchanged(&preferences());
    // Loading and applying untouched defaults must not count as a change, not even for the
    // density, which is converted to inches and back on the way.
    unchanged.loadSettings();
    unchanged.applySettings();
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
}

TEST_F(ApplicationPage, AMissingNodeIsLoggedAndNothingIsStored) {
    testsupport::LogCapture log;
    // Loading and applying both have to get through without a node. The capture starts before the
    // page is built, so a message from any of the three calls is seen.
    ApplicationPreferencesComponent orphan(nullptr);
    orphan.loadSettings();
    orphan.applySettings();
    EXPECT_TRUE(log.contains("Tried to access null node"));
    // The real preferences node still exists beside the page, and the page must not fall back to
    // it.
    EXPECT_FALSE(anyAttributeChanged());
    EXPECT_FALSE(preferences().attributes().dirty());
}

TEST_F(ApplicationPage, LabelsKeepTheirWidthWhenThePageWidens) {
    showPage();
    EXPECT_EQ(page->getWidth(), 540);
    EXPECT_EQ(page->getHeight(), 620);
    screenshot();
    juce::Label& caption = *label(*page, "Workspace layouts directory:");
    juce::TextEditor& field = folder("Workspace layouts directory:");
    // Copied before the resize, since the components change in place.
    const juce::Rectangle<int> captionBefore = caption.getBounds();
    const int fieldWidthBefore = field.getWidth();
    // The page grows from 540 to 740. All 200 pixels go to the text field, the label stays where
    // it was, and the button moves along with the right edge, one default margin away from it.
    page->setSize(740, 620);
    EXPECT_EQ(caption.getBounds(), captionBefore);
    EXPECT_EQ(field.getWidth(), fieldWidthBefore + 200);
    EXPECT_EQ(inRow<juce::TextButton>(*page, "Workspace layouts directory:")->getRight(), 740 - lookAndFeel.getDefaultMargin());
}

}  // namespace
}  // namespace prefs_test
