// The settings dialog under a window manager, driven by the window system's own keys and a drag of its corner:
// Return and Escape with and without a Cancel button, the title row, growing and the initial size as the
// least, the buttons that end the modal loop, and a screenshot.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/SettingsComponent.h"
#include "widgets/SettingsDialogWindow.h"
#include "widgets/SettingsTextEditor.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// A content of a few labelled fields.
class Fields : public juce::Component {
public:
    // The children are added before setSize(), whose resized() call places them. The editor keeps
    // its height of 18, so extra height shows in the bounds of this component and not in the
    // editor's.
    Fields() {
        addAndMakeVisible(name);
        addAndMakeVisible(editor);
        name.setText("Name", juce::dontSendNotification);
        editor.setText("untitled");
        setSize(240, 60);
    }
    void resized() override {
        name.setBounds(0, 0, 60, 18);
        editor.setBounds(64, 0, getWidth() - 64, 18);
    }

    juce::Label name;
    SettingsTextEditor editor;
};

class SettingsDialog : public testsupport::GuiTest {
protected:
    // Shows the dialog and, once it has shown and stays where the window manager put it, runs the action in
    // its modal loop. A dialog still open after a while is closed with -1.
    int run(SettingsComponent& settings, bool resizable, const std::function<void(juce::DialogWindow&)>& action) {
        // showSettingsDialog() returns only when the dialog has closed, so the action has to come
        // from a timer that fires inside the modal loop.
        struct Watcher : juce::Timer {
            std::function<void(juce::DialogWindow&)> action;
            juce::Rectangle<int> placed;
            int stable = 0, ticks = 0;
            bool acted = false;
            void timerCallback() override {
                auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
                // 150 ticks of 50 ms are 7.5 s. This stands before the check of acted, so it also
                // ends a dialog that the action left open. No test expects -1, so a timeout fails
                // the comparison of results.
                if (++ticks > 150 && dialog != nullptr) dialog->exitModalState(-1);
                if (acted || dialog == nullptr || !dialog->isShowing() || dialog->getPeer() == nullptr) return;
                const juce::Rectangle<int> now = dialog->getScreenBounds();
                // The first sighting differs from the empty rectangle and gives 0; three equal
                // positions after it are needed, about 150 ms without movement.
                stable = now == placed ? stable + 1 : 0;
                placed = now;
                if (stable < 3) return;
                // Set before the action runs, because an action may run the message loop itself
                // and the timer would then start it a second time.
                acted = true;
                action(*dialog);
            }
        } watcher;
        watcher.action = action;
        watcher.startTimer(50);
        const int result = showSettingsDialog(settings, nullptr, "Settings", resizable, false);
        // A non-fatal check, since GoogleTest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(watcher.acted) << "the dialog did not show";
        return result;
    }

    // Declared before the fields, so the look and feel is in place when they are created and is
    // still there when they are destroyed.
    testsupport::AppLookAndFeelScope lookAndFeel;
    Fields fields;
};

TEST_F(SettingsDialog, EscapeWithoutCancelPressesOk) {
    // The settings component refers to the fixture's fields without owning them; as a local of the
    // test it is destroyed before they are.
    auto settings = SettingsComponent::create(&fields, {}, 10, "Ok", {});
    EXPECT_EQ(settings->getCancelButton(), nullptr);
    EXPECT_EQ(run(*settings, false,
                  [this](juce::DialogWindow&) { typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey)); }),
              1);
}

TEST_F(SettingsDialog, EscapeCancelsAndReturnConfirms) {
    // One settings component serves three dialogs in a row, so closing a dialog must leave it and
    // its content usable.
    auto settings = SettingsComponent::create(&fields, {}, 10, "Ok", "Cancel");
    EXPECT_EQ(run(*settings, false, [this](juce::DialogWindow&) { typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey)); }), 2);
    EXPECT_EQ(run(*settings, false, [this](juce::DialogWindow&) { typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey)); }), 1);
    // Return in the settings editor reaches the dialog too; the content keeps its text.
    EXPECT_EQ(run(*settings, false,
                  [this](juce::DialogWindow&) {
                      // The editor needs the focus first, or the typed letter would not reach it.
                      // Return must then still end the dialog with 1 instead of staying in the
                      // editor.
                      fields.editor.grabKeyboardFocus();
                      typeSystemKey(juce::KeyPress('x', 0, 'x'));
                      typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
                  }),
              1);
    // The letter follows the initial "untitled", and closing the dialog does not undo it.
    EXPECT_EQ(fields.editor.getText(), "untitledx");
    EXPECT_EQ(fields.getParentComponent(), settings.get()) << "the content stays in the settings component";
}

TEST_F(SettingsDialog, ButtonsEndTheModalLoop) {
    auto settings = SettingsComponent::create(&fields, {}, 10, "Ok", "Cancel");
    EXPECT_EQ(run(*settings, false, [&](juce::DialogWindow&) { click(*settings->getCancelButton(), 40, 10); }), 2);
    EXPECT_EQ(run(*settings, false, [&](juce::DialogWindow&) { click(settings->getOkButton(), 40, 10); }), 1);
    // Closing the window gives 0, distinct from 1 for Ok and 2 for Cancel. The handler is called
    // directly, so the test needs no position for the title bar's button.
    EXPECT_EQ(run(*settings, false, [&](juce::DialogWindow& dialog) { dialog.closeButtonPressed(); }), 0);
}

TEST_F(SettingsDialog, TitleMovesTheContentDownOneRow) {
    auto plain = SettingsComponent::create(&fields, {}, 10, "Ok", "Cancel");
    EXPECT_EQ(fields.getPosition(), juce::Point<int>(10, 10));
    const int plainOkY = plain->getOkButton().getY();
    // The Ok button's position is read before this, as the button goes with its component. The
    // fields survive and move on to the titled component, with their size unchanged.
    plain.reset();
    auto titled = SettingsComponent::create(&fields, "Import settings", 10, "Ok", "Cancel");
    ASSERT_NE(titled->getTitleLabel(), nullptr);
    EXPECT_EQ(titled->getTitleLabel()->getPosition(), juce::Point<int>(10, 10));
    EXPECT_EQ(fields.getY(), 10 + 18 + 6) << "row 1, one row spacing pair below the title";
    // The content keeps its height, so the buttons move down by the same 24 pixels as the content.
    EXPECT_EQ(titled->getOkButton().getY(), plainOkY + 18 + 6);
}

TEST_F(SettingsDialog, ExtraHeightGoesToTheContentAndTheButtonsStayCentred) {
    auto settings = SettingsComponent::create(&fields, "Import settings", 10, "Ok", "Cancel");
    // Sizes are taken before the dialog exists, because showing it may already resize the settings
    // component.
    const juce::Rectangle<int> initialSettings = settings->getBounds();
    const juce::Rectangle<int> initialContent = fields.getBounds();
    const int initialGap = settings->getHeight() - settings->getOkButton().getBottom();
    EXPECT_EQ(run(*settings, true,
                  [&](juce::DialogWindow& dialog) {
                      // The frame around the content, and the least size: the initial one.
                      const int frameWidth = dialog.getWidth() - settings->getWidth();
                      // The limits apply to the whole window while the initial size is that of the
                      // settings component, so the frame's share has to be added before comparing.
                      const int frameHeight = dialog.getHeight() - settings->getHeight();
                      juce::ComponentBoundsConstrainer* limits = dialog.getConstrainer();
                      // On failure this leaves only the action; the dialog stays open until the
                      // watcher's time limit closes it.
                      ASSERT_NE(limits, nullptr);
                      EXPECT_EQ(limits->getMinimumWidth(), initialSettings.getWidth() + frameWidth);
                      EXPECT_EQ(limits->getMinimumHeight(), initialSettings.getHeight() + frameHeight);
                      EXPECT_EQ(limits->getMaximumWidth(), 12000);
                      EXPECT_TRUE(dialog.isResizable());

                      // Larger than at first (the window manager may have grown it already).
                      dialog.setBoundsConstrained(dialog.getBounds().withSizeKeepingCentre(
                          initialSettings.getWidth() + frameWidth + 100, initialSettings.getHeight() + frameHeight + 80));
                      runLoopFor(100);
                      // Measured from the size actually reached and not from the 80 asked for,
                      // since the window manager has its say in the final size.
                      const int extraHeight = settings->getHeight() - initialSettings.getHeight();
                      EXPECT_GT(extraHeight, 0);
                      EXPECT_EQ(fields.getHeight(), initialContent.getHeight() + extraHeight) << "all to the content";
                      const juce::TextButton& ok = settings->getOkButton();
                      const int left = ok.getX(), right = settings->getWidth() - settings->getCancelButton()->getRight();
                      // One pixel of tolerance, because an odd remainder cannot be split evenly:
                      // 101 spare pixels give 50 and 51.
                      EXPECT_NEAR(left, right, 1) << "the buttons stay centred";
                      EXPECT_EQ(settings->getHeight() - ok.getBottom(), initialGap) << "the buttons stay at the bottom";
                      screenshotOf(dialog, "grown");

                      // Smaller than at first: held at the initial size.
                      dialog.setBoundsConstrained(dialog.getBounds().withSize(50, 40));
                      // The request for 50 x 40 lies below the minimum in both directions, so the
                      // constrainer has to raise width and height alike.
                      EXPECT_GE(dialog.getWidth(), initialSettings.getWidth() + frameWidth);
                      EXPECT_GE(dialog.getHeight(), initialSettings.getHeight() + frameHeight);
                      // Ends the modal loop with Cancel's result; without it the run would last
                      // until the time limit and return -1.
                      typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
                  }),
              2);
}

}  // namespace
