// The button dialog of scripts, shown through the dialog record's show and driven with real mouse and key events
// from a timer inside its modal loop: the default box, the button numbers, Escape, the icon kinds; and the base
// record, which is no dialog.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "lua/gui/LuaButtonDialogProperties.h"
#include "testsupport/LogCapture.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Looks at direct children only and keeps their order, so index n is the dialog's button n + 1.
// The tests below depend on that when they click by index.
std::vector<juce::TextButton*> alertButtons(juce::Component& window) {
    std::vector<juce::TextButton*> buttons;
    for (juce::Component* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child)) buttons.push_back(button);
    return buttons;
}

class ButtonDialogTest : public testsupport::GuiTest {
protected:
    // Shows the dialog through the record's show; the step acts once on the alert window when it shows. A step
    // that does not end the dialog lets it time out with -99.
    void showWith(LuaDialogProperties& record, const std::function<void(juce::AlertWindow&)>& step) {
        // show() does not return while the dialog is open, so the test cannot act after calling
        // it. This timer fires inside the modal loop and acts from there.
        struct Driver : juce::Timer {
            std::function<void(juce::AlertWindow&)> step;
            bool stepped = false;
            int ticks = 0;
            void timerCallback() override {
                auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                // Until the alert window is on screen the ticks are neither counted nor used, so a
                // slow start does not eat into the time limit.
                if (alert == nullptr || !alert->isShowing()) return;
                // At 50 ms a tick, the 101st ends the dialog after about five seconds. Without
                // this a step that fails to close it would block the test run for good.
                if (++ticks > 100) alert->exitModalState(-99);
                if (stepped) return;
                // Set before the step runs, so a tick that arrives while the step is handling
                // events does not start it a second time.
                stepped = true;
                step(*alert);
            }
        } driver;
        driver.step = step;
        driver.startTimer(50);
        // Returns once the dialog is closed, so the callers can read the record's result right
        // after showWith().
        record.show();
        EXPECT_TRUE(driver.stepped) << "the dialog never showed";
    }

    int result(const LuaProperties& record) const { return record.property("result").value().toInt(); }

    testsupport::AppLookAndFeelScope lookAndFeel;
};

// The result starts at -1 for "not answered" and becomes 1 for the first button. What the window
// shows is copied out by the step and compared after the dialog has closed.
TEST_F(ButtonDialogTest, TheDefaultBoxShowsTitleTextAndOkAndAClickAnswersOne) {
    LuaButtonDialogProperties record;
    EXPECT_EQ(result(record), -1);
    juce::String title, description;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    std::vector<juce::String> texts;
    showWith(record, [&](juce::AlertWindow& alert) {
        title = alert.getName();
        description = alert.getDescription();
        icon = alert.getAlertType();
        for (juce::TextButton* button : alertButtons(alert)) texts.push_back(button->getButtonText());
        screenshotOf(alert);
        if (!texts.empty()) click(*alertButtons(alert).front(), 10, 5);
    });
    EXPECT_EQ(title, "Dialog Title");
    // The description holds title and text joined by a full stop and a space.
    EXPECT_EQ(description, "Dialog Title. Dialog Text");
    EXPECT_EQ(icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(texts, (std::vector<juce::String>{"Ok"}));
    EXPECT_EQ(result(record), 1);
}

// Buttons are numbered from 1 in the order of "buttonTexts", so clicking index 2, "Later", answers
// 3.
TEST_F(ButtonDialogTest, EachButtonAnswersItsNumber) {
    LuaButtonDialogProperties record;
    record.property("buttonTexts").setArrayValue(LuaValueArray(std::vector<std::string>{"Yes", "No", "Later"}));
    record.property("title").setValue(LuaValue("Question"));
    std::vector<juce::String> texts;
    showWith(record, [&](juce::AlertWindow& alert) {
        for (juce::TextButton* button : alertButtons(alert)) texts.push_back(button->getButtonText());
        // With a wrong number of buttons nothing is clicked and the time limit ends the dialog.
        // The comparison of the texts then reports the failure, instead of an index out of range.
        if (texts.size() == 3) click(*alertButtons(alert)[2], 10, 5);
    });
    EXPECT_EQ(texts, (std::vector<juce::String>{"Yes", "No", "Later"}));
    EXPECT_EQ(result(record), 3);
}

// 0 is kept apart from the button numbers, which start at 1. With no button at all, Escape is
// still a way out of the dialog.
TEST_F(ButtonDialogTest, EscapeAnswersZeroAlsoWithoutButtons) {
    for (size_t count : {1u, 0u}) {
        SCOPED_TRACE(count);
        LuaButtonDialogProperties record;
        record.property("buttonTexts").setArrayValue(LuaValueArray(std::vector<std::string>(count, "Ok")));
        // Differs from both expected counts, so a step that never ran cannot pass for a dialog
        // without buttons.
        size_t shown = 99;
        showWith(record, [&](juce::AlertWindow& alert) {
            shown = alertButtons(alert).size();
            typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
        });
        EXPECT_EQ(shown, count);
        EXPECT_EQ(result(record), 0);
    }
}

// Numbers 1 to 4 each have their own icon. The numbers 9 and 0 stand for values on either side of
// that range, and both fall back to the warning icon.
TEST_F(ButtonDialogTest, TheIconFollowsTheNumberAndUnknownOnesWarn) {
    const std::pair<int, juce::MessageBoxIconType> cases[] = {
        {1, juce::MessageBoxIconType::NoIcon},      {2, juce::MessageBoxIconType::QuestionIcon},
        {3, juce::MessageBoxIconType::WarningIcon}, {4, juce::MessageBoxIconType::InfoIcon},
        {9, juce::MessageBoxIconType::WarningIcon}, {0, juce::MessageBoxIconType::WarningIcon},
    };
    for (const auto& [number, expected] : cases) {
        LuaButtonDialogProperties record;
        record.property("icon").setValue(LuaValue(number));
        juce::MessageBoxIconType shown = juce::MessageBoxIconType::NoIcon;
        showWith(record, [&](juce::AlertWindow& alert) {
            shown = alert.getAlertType();
            if (number == 9) screenshotOf(alert, "icon9");
            // Ends the dialog directly, since only the icon matters here and not the answer.
            alert.exitModalState(0);
        });
        EXPECT_EQ(shown, expected) << number;
    }
}

// The call goes through a reference to the base type and returns after logging. No window opens,
// so the test needs neither the fixture nor the timer.
TEST(DialogRecord, TheBaseRecordOnlyLogsThatItIsNoDialog) {
    testsupport::LogCapture log;
    LuaDialogProperties record;
    EXPECT_EQ(std::string(record.property("title").value().toString()), "Dialog Title");
    LuaDialogProperties& dialog = record;
    dialog.show();
    EXPECT_TRUE(log.contains("You're not supposed to use LuaDialogProperties directly!"));
}

}  // namespace
