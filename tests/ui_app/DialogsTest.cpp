// The dialogs of a run with a window: the toolkit's message alerts and questions answered by clicks, the argument
// error dialog's layout, text and OK, the splash screen's image, delay and click, and the display scale of --dpi.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/CommandLineOptions.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "nodetypes/services/ResourceRecords.h"
#include "guitestsupport/GuiTest.h"
#include "uiapp/ArgumentErrorDialogComponent.h"
#include "uiapp/DesktopAppServiceFactory.h"
#include "uiapp/StartupSplash.h"
#include "uiapp/ToolkitMessagePresenter.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Drives modal dialogs from inside their own message loops. A modal call blocks the test body, so
// each test first posts a callback; that callback runs once the dialog's loop is dispatching,
// waits for the dialog, checks it and clicks a button, and the click lets the blocked call return
// its answer. The splash tests need no such callback, since the splash does not block. Display
// scale and resource binding are process-wide, so the tests that change them put the former state
// back.
class DialogTest : public testsupport::GuiTest {
protected:
    // Once the alert is up: checks it, takes a screenshot and clicks the button with the text.
    void answerAlert(const juce::String& buttonText, std::function<void(juce::AlertWindow&)> check = {}) {
        // Must be posted before the call that opens the alert, which does not return until a
        // button is clicked. The captures are copies because answerAlert has returned by the time
        // the callback runs.
        juce::MessageManager::callAsync([this, buttonText, check] {
            ASSERT_TRUE(runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 5000));
            auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
            ASSERT_NE(alert, nullptr);
            runLoopFor(50);
            if (check) check(*alert);
            screenshotOf(*alert, buttonText.toStdString());
            for (juce::Component* child : alert->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == buttonText) {
                    // The click can close the alert and take its children with it, so the walk
                    // over them ends here.
                    click(*button, button->getWidth() / 2.0f, button->getHeight() / 2.0f);
                    return;
                }
            ADD_FAILURE() << "no button " << buttonText;
            // Without this the modal call would keep waiting for a click and the test would hang
            // instead of failing.
            alert->exitModalState(0);
        });
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ToolkitMessagePresenter presenter;
};

std::vector<juce::String> buttonTexts(juce::AlertWindow& alert) {
    std::vector<juce::String> texts;
    for (juce::Component* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child)) texts.push_back(button->getButtonText());
    return texts;
}

TEST_F(DialogTest, ErrorMessageShowsTitleOkAndTheWarningIconOnly) {
    answerAlert("OK", [](juce::AlertWindow& alert) {
        EXPECT_EQ(alert.getName(), "Binary Data Failure");
        EXPECT_EQ(alert.getAlertType(), juce::MessageBoxIconType::WarningIcon);
        // Comparing the whole list also proves that no second button is there.
        EXPECT_EQ(buttonTexts(alert), std::vector<juce::String>{"OK"});
    });
    presenter.show("Binary Data Failure", "Failed to load binary data:\nmissing", nullptr, MESSAGE_BOX_WARNING);

    // The icon belongs to the warning kind alone; the other kinds tried here show none.
    for (int kind : {0, 2, 3, 4}) {
        answerAlert("OK", [kind](juce::AlertWindow& alert) {
            EXPECT_EQ(alert.getAlertType(), juce::MessageBoxIconType::NoIcon) << kind;
        });
        presenter.show("Note", "text", nullptr, kind);
    }
}

// The third argument varies so that it cannot pass for the answer: "Go" is clicked with false and
// expects true, "Stop" with true and expects false. The three-way question gives 1 for the first
// button, 2 for the second and 0 for cancel.
TEST_F(DialogTest, QuestionsAnswerWithTheButtonClicked) {
    answerAlert("Go");
    EXPECT_TRUE(presenter.askOkCancel("Q", "Go on?", false, nullptr, "Go", "Stop"));
    answerAlert("Stop");
    EXPECT_FALSE(presenter.askOkCancel("Q", "Go on?", true, nullptr, "Go", "Stop"));
    answerAlert("Yes");
    EXPECT_EQ(presenter.askYesNoCancel("Q", "Save?", 0, nullptr, "Yes", "No", "Cancel"), 1);
    answerAlert("No");
    EXPECT_EQ(presenter.askYesNoCancel("Q", "Save?", 0, nullptr, "Yes", "No", "Cancel"), 2);
    answerAlert("Cancel");
    EXPECT_EQ(presenter.askYesNoCancel("Q", "Save?", 1, nullptr, "Yes", "No", "Cancel"), 0);
}

TEST_F(DialogTest, ArgumentDialogLayoutReadOnlyTextAndOk) {
    juce::ArgumentErrorDialogComponent content;
    EXPECT_EQ(content.getName(), "ArgumentErrorDialogComponent");
    EXPECT_EQ(content.getWidth(), 600);
    EXPECT_EQ(content.getHeight(), 400);
    EXPECT_EQ(content.editor().getName(), "textEditor");
    EXPECT_EQ(content.okButton().getName(), "okButton");
    content.setSize(300, 200);
    // At 300 x 200 the editor keeps 16 pixels at the left, top and right (300 - 32 = 268) and ends
    // at y = 152. The button starts 16 below that, is half the width (150) and centred at x = 75,
    // and leaves 8 pixels under it.
    EXPECT_EQ(content.editor().getBounds(), juce::Rectangle<int>(16, 16, 268, 136));
    EXPECT_EQ(content.okButton().getBounds(), juce::Rectangle<int>(75, 168, 150, 24));
    EXPECT_TRUE(content.editor().isReadOnly());

    content.setText("Argument: --bogus\nUSAGE: veltra");
    // Starts at a value OK does not give, so the 0 checked at the end has to come from runModal.
    int result = -1;
    // Capturing by reference works here because runModal below keeps this scope alive while the
    // callback runs.
    juce::MessageManager::callAsync([&] {
        ASSERT_TRUE(runLoopUntil([&] { return content.isShowing(); }, 5000));
        runLoopFor(50);
        EXPECT_EQ(content.editor().getText(), "Argument: --bogus\nUSAGE: veltra");
        // Typing changes nothing.
        content.editor().grabKeyboardFocus();
        // Handed to the window's peer, so the key takes the route of a real key press to the
        // focused editor rather than calling the editor directly.
        content.getPeer()->handleKeyPress(juce::KeyPress('x', 0, 'x'));
        EXPECT_EQ(content.editor().getText(), "Argument: --bogus\nUSAGE: veltra");
        screenshotOf(*content.getTopLevelComponent(), "dialog");
        // The middle of the 150 x 24 button.
        click(content.okButton(), 75, 12);
    });
    juce::DialogWindow::LaunchOptions options;
    // The content lives on the stack, so the dialog must not delete it.
    options.content.setNonOwned(&content);
    options.dialogTitle = "Argument Error";
    result = options.runModal();
    EXPECT_EQ(result, 0);
}

TEST(SplashDelay, StaysThreeAndAHalfSecondsAndAtLeastOneAfterStartUp) {
    // Arguments are the splash's start and the moment start-up settled, in ms. 800 ms of start-up
    // leaves 3500 - 800 = 2700; 3200 ms would leave 300 and 10000 ms less than nothing, so both
    // get the minimum of 1000.
    EXPECT_EQ(splashRemovalDelay(10000, 10800), 2700);
    EXPECT_EQ(splashRemovalDelay(10000, 13200), 1000);
    EXPECT_EQ(splashRemovalDelay(10000, 20000), 1000);
    // The toolkit counts from the splash's appearance: a start-up of 3.2 s keeps it up 4.2 s in all.
    EXPECT_EQ(splashVisibleTime(10000, 10800), 3500);
    EXPECT_EQ(splashVisibleTime(10000, 13200), 4200);
}

// The resource records bound to the table while it lives.
struct BoundResourceRecords {
    // The former source is saved in the initialiser, before the body installs the binding that
    // replaces it.
    BoundResourceRecords() : previousSource(ResourceRecords::source()) { installResourceRecordBinding(); }
    ~BoundResourceRecords() {
        // The records are released first, while the binding is still in place; the former source
        // comes back last.
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
    }
    ResourceRecordSource* previousSource;
};

TEST_F(DialogTest, TheSplashShowsItsImageUntilAClick) {
    // Declared first so that it is destroyed last, after the factory and its splash.
    BoundResourceRecords records;
    std::string error;
    ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
        << error;
    CommandLineOptions options;
    std::string message;
    std::vector<std::string> arguments{"veltra"};
    ASSERT_TRUE(options.parse(arguments, message)) << message;
    DesktopAppServiceFactory factory;
    factory.prepareDisplay(options);
    // The pointer turns null when the splash is deleted, which is how the checks below see whether
    // it is still up.
    juce::Component::SafePointer<juce::SplashScreen> splash(factory.splash().splash());
    ASSERT_NE(splash.getComponent(), nullptr) << "a start-up with a window shows the splash of record 128";
    ASSERT_TRUE(runLoopUntil([&] { return splash->isShowing(); }, 5000));
    EXPECT_FALSE(splash->isAlwaysOnTop());
    runLoopFor(50);
    screenshotOf(*splash, "splash");
    // The window the button comes up over shows first: from the settled start-up on, the splash stays only its
    // last second, which a slow showing of a window could use up before the press.
    juce::Component elsewhere;
    show(elsewhere, 100, 100);
    factory.startupSettled();
    runLoopFor(200);
    ASSERT_NE(splash.getComponent(), nullptr) << "it stays 3.5 s";
    // The press on it removes it.
    move(*splash, splash->getWidth() / 2.0f, splash->getHeight() / 2.0f);
    press(*splash, splash->getWidth() / 2.0f, splash->getHeight() / 2.0f);
    EXPECT_TRUE(runLoopUntil([&] { return splash.getComponent() == nullptr; }, 900)) << "a click removes it";
    // The splash is gone by now, so the button is released over the other window; left down, it
    // could disturb later mouse input.
    release(elsewhere, 50, 50);
}

// The order of the cases matters: 144 / 96 gives 1.5, then 0 has to leave that 1.5 standing, and
// 96 brings the scale to 1.0.
TEST_F(DialogTest, DpiSetsTheDisplayScaleBeforeTheWindow) {
    const float before = juce::Desktop::getInstance().getGlobalScaleFactor();
    for (const auto& [dpi, scale] : {std::pair{"144", 1.5f}, std::pair{"0", 1.5f}, std::pair{"96", 1.0f}}) {
        CommandLineOptions options;
        std::string message;
        std::vector<std::string> arguments{"veltra", "--quiet", "--dpi", dpi};
        ASSERT_TRUE(options.parse(arguments, message)) << message;
        DesktopAppServiceFactory factory;
        factory.prepareDisplay(options);
        EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), scale) << dpi;
        EXPECT_EQ(factory.splash().splash(), nullptr) << "quiet: no splash";
    }
    // The scale belongs to the whole process and would otherwise carry over into later tests.
    juce::Desktop::getInstance().setGlobalScaleFactor(before);
}

}  // namespace
