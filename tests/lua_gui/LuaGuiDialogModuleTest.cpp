// veltra.gui.showDialog as scripts use it: a message box shown for real and answered with a click on one of its
// buttons, the whole record coming back with the answer; a file dialog through the application's chooser; a
// binding error kept while the dialog ran ending the call; the refusals of the type.
#include <functional>
#include <string>
#include <vector>

#include "LuaGuiFixture.h"
#include "app/FileChoosers.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra::luaguitest {
namespace {

bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the step once on the message box when it shows, inside its modal loop; a box the step leaves open ends
// with -99 after about five seconds.
class AlertDriver : public juce::Timer {
public:
    explicit AlertDriver(std::function<void(juce::AlertWindow&)> step) : step_(std::move(step)) { startTimer(50); }
    ~AlertDriver() override { stopTimer(); }
    bool stepped() const { return stepped_; }

    void timerCallback() override {
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr || !alert->isShowing()) return;
        if (++ticks_ > 100) alert->exitModalState(-99);
        if (stepped_) return;
        stepped_ = true;
        step_(*alert);
    }

private:
    std::function<void(juce::AlertWindow&)> step_;
    bool stepped_ = false;
    int ticks_ = 0;
};

std::vector<juce::TextButton*> buttonsOf(juce::Component& alert) {
    std::vector<juce::TextButton*> buttons;
    for (juce::Component* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child)) buttons.push_back(button);
    return buttons;
}

class LuaGuiDialogModuleTest : public LuaGuiTest {
protected:
    void TearDown() override {
        LuaGuiTest::TearDown();
        script.reset();  // the components go before the look-and-feel they were drawn with
    }
    // Clicks the button of the text, as the pointer would.
    void clickButton(juce::AlertWindow& alert, const juce::String& text) {
        for (juce::TextButton* button : buttonsOf(alert))
            if (button->getButtonText() == text) {
                click(*button, button->getWidth() / 2.0f, button->getHeight() / 2.0f);
                return;
            }
        ADD_FAILURE() << "no button " << text;
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
};

TEST_F(LuaGuiDialogModuleTest, AClickedButtonComesBackInTheRecord) {
    juce::String title, shownText;  // the box describes itself as its title and text
    std::vector<juce::String> texts;
    AlertDriver driver([&](juce::AlertWindow& alert) {
        title = alert.getName();
        shownText = alert.getDescription();
        for (juce::TextButton* button : buttonsOf(alert)) texts.push_back(button->getButtonText());
        screenshotOf(alert, "message_box");
        clickButton(alert, "Later");
    });
    ASSERT_EQ(run("r = veltra.gui.showDialog{type = veltra.gui.dialogType.BUTTON_DIALOG, title = 'Export',\n"
                  "    text = 'Overwrite the file?', icon = 2, buttonTexts = {'Yes', 'No', 'Later'}, unknown = 1}"),
              "");
    ASSERT_TRUE(driver.stepped()) << "the message box never showed";
    EXPECT_EQ(title, "Export");
    EXPECT_EQ(shownText, "Export. Overwrite the file?");
    EXPECT_EQ(texts, (std::vector<juce::String>{"Yes", "No", "Later"}));
    EXPECT_EQ(evaluate("r.result"), "3");
    EXPECT_EQ(evaluate("r.title .. '|' .. r.text .. '|' .. r.icon .. '|' .. table.concat(r.buttonTexts, ',')"),
              "Export|Overwrite the file?|2|Yes,No,Later")
        << "the record comes back whole";
    EXPECT_EQ(evaluate("r.unknown"), "nil");
}

// Answers with its names and keeps the requests it was given.
class AnsweringChooser : public VeltraFileChooser {
public:
    explicit AnsweringChooser(std::vector<FileName> answer) : answer_(std::move(answer)) {
        previous_ = setVeltraFileChooser(this);
    }
    ~AnsweringChooser() override { setVeltraFileChooser(previous_); }
    FileName show(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        return answer_.front();
    }
    std::vector<FileName> showFiles(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        return answer_;
    }
    std::vector<VeltraFileChooserRequest> requests;

private:
    std::vector<FileName> answer_;
    VeltraFileChooser* previous_ = nullptr;
};

TEST_F(LuaGuiDialogModuleTest, AFileDialogAsksTheApplicationsChooserAndReturnsItsChoice) {
    AnsweringChooser chooser({FileName("/data/a.vls"), FileName("/data/b.vls")});
    ASSERT_EQ(run("r = veltra.gui.showDialog{type = veltra.gui.dialogType.FILE_DIALOG, title = 'Open scenes',\n"
                  "    save = false, multiFile = true, wildcards = '*.vls'}"),
              "");
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Open scenes");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::OPEN);
    EXPECT_TRUE(chooser.requests[0].multiple);
    EXPECT_EQ(evaluate("table.concat(r.multiResult, ',')"), "/data/a.vls,/data/b.vls");
    EXPECT_EQ(evaluate("r.title"), "Open scenes");
}

TEST_F(LuaGuiDialogModuleTest, ABindingErrorWhileTheDialogRanEndsTheCallWhenItCloses) {
    BindableToggle* toggle = make<BindableToggle>();
    ASSERT_TRUE(environment().addBinding(toggle, "checked", reference("{['__veltra.shadow'] = {}}"), "on",
                                         reference("function() error('binding failed', 0) end")));
    AlertDriver driver([&](juce::AlertWindow& alert) {
        toggle->setToggleState(true, juce::sendNotificationSync);
        clickButton(alert, "Ok");
    });
    const std::string error = run("r = veltra.gui.showDialog{type = 1} reached = true");
    EXPECT_TRUE(driver.stepped());
    EXPECT_TRUE(error.ends_with(":1: binding failed")) << error;
    EXPECT_EQ(evaluate("reached"), "nil");
    std::string left;
    EXPECT_FALSE(environment().takePendingGuiError(left)) << "raised once: " << left;
}

TEST_F(LuaGuiDialogModuleTest, OnlyTheTwoDialogTypesAreShown) {
    const char* cases[][2] = {
        {"veltra.gui.showDialog{type = 3}", "Invalid type for dialog."},
        {"veltra.gui.showDialog{type = 0}", "Invalid type for dialog."},
        {"veltra.gui.showDialog{}", "Expected number for key \"type\" but got nil instead."},
        {"veltra.gui.showDialog('box')", "Expecting a table."},
    };
    for (const auto& [chunk, message] : cases) EXPECT_TRUE(mentions(run(chunk), message)) << chunk << run(chunk);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "no dialog was shown";
}

}  // namespace
}  // namespace Veltra::luaguitest
