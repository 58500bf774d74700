// Windows and modal dialogs of plug-ins: hidden at creation, the close button and its callback, the content's
// minimum size, the modal result of close and of the close button, the message dialogs without dialogs and
// the title component.
#include "ApiGuiFixture.h"
#include "foundation/MessageBox.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiControls.h"
#include "veltra/ApiWindow.h"
#include "widgets/TitleComponent.h"

namespace Veltra::apiguitest {
namespace {

// Checks the plug-in window and dialog handles from outside, using componentOf to reach the JUCE
// component behind a handle. Close buttons are pressed through the component's peer, so the window
// must have been put on the desktop before. A modal show blocks its caller, so whatever ends it is
// queued on a timer beforehand. The message tests swap the global message mode, and one also the
// presenter, and put the earlier ones back at the end.
class Windows : public ApiGuiTest {
protected:
    // The close button of a window with the native title bar, as the window manager reports it to the peer.
    static void pressCloseButton(juce::Component& window) {
        // A fatal assertion leaves just this helper; the calling test goes on after it.
        ASSERT_NE(window.getPeer(), nullptr);
        window.getPeer()->handleUserClosingWindow();
    }
};

// What the close callback saw, and what it is to do. visibleAtCall starts as true, so a check for
// false passes only if the callback ran and found the window hidden.
struct CloseRecord {
    int calls = 0;
    bool visibleAtCall = true;
    bool destroy = false;
};

void onClose(ApiWindow& window, void* data) {
    auto* record = static_cast<CloseRecord*>(data);
    ++record->calls;
    // Read before the possible destroy below, after which the window may not be touched. The
    // record belongs to the test and outlives it.
    record->visibleAtCall = reinterpret_cast<juce::Component&>(window).isVisible();
    if (record->destroy) window.destroy();
}

TEST_F(Windows, CloseButtonHidesTheWindowBeforeTheCallback) {
    CloseRecord record;
    // The two escaped bytes are one UTF-8 character; the name would differ if they were taken as
    // two characters.
    ApiWindow* window = ApiWindow::create("Plug-in \xC3\xA9", onClose, &record);
    juce::Component& shown = componentOf(window);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(dynamic_cast<juce::DocumentWindow&>(shown).getName(), juce::String::fromUTF8("Plug-in \xC3\xA9"));
    ApiGridLayout* grid = ApiGridLayout::create();
    grid->setSize(300, 200);
    window->addContentComponent(*grid);
    EXPECT_EQ(window->width(), 300) << "fits the content";
    EXPECT_EQ(window->height(), 200);
    // A resize by the user goes through the window's constrainer (the window manager gets its limits).
    auto& resizable = dynamic_cast<juce::ResizableWindow&>(shown);
    ASSERT_NE(resizable.getConstrainer(), nullptr);
    // The last four flags say which edges are dragged: top, left, bottom, right. This is a drag of
    // the bottom right corner to 100 x 100, which the constrainer has to hold at 300 x 200.
    resizable.getConstrainer()->setBoundsForComponent(&resizable, resizable.getBounds().withSize(100, 100), false,
                                                      false, true, true);
    EXPECT_EQ(window->width(), 300) << "not below the content's size";
    EXPECT_EQ(window->height(), 200);
    EXPECT_EQ(resizable.getConstrainer()->getMaximumWidth(), 12000);
    // Resizing the content after it was added is enough; the window needs no call of its own.
    grid->setSize(400, 250);
    EXPECT_EQ(window->width(), 400) << "the window follows its content";

    // The test's window manager may give a shown window the whole screen: sizes are checked above.
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return shown.isShowing(); }));
    runLoopFor(100);
    screenshotOf(shown);

    window->hide();
    EXPECT_FALSE(shown.isVisible());
    EXPECT_EQ(record.calls, 0) << "hide calls nothing";
    window->show();
    // Unlike hide, the close button reports to the callback, and by then the window is already
    // hidden.
    pressCloseButton(shown);
    EXPECT_EQ(record.calls, 1);
    EXPECT_FALSE(record.visibleAtCall);

    record.destroy = true;
    window->show();
    pressCloseButton(shown);  // the callback destroys the window
    EXPECT_EQ(record.calls, 2);
    // From here on window and shown dangle. The grid was not destroyed with its window, so it is
    // released through its own handle.
    grid->destroy();
    ApiWindow* untitled = ApiWindow::create(nullptr, nullptr, nullptr);
    EXPECT_EQ(dynamic_cast<juce::DocumentWindow&>(componentOf(untitled)).getName(), "");
    untitled->destroy();
    nullHandle<ApiWindow>()->destroy();
}

// Carries the dialog into the button's callback, which captures nothing and gets its state through
// the data pointer alone. The result 7 differs from the 0 that show returns for the close button.
struct DialogParts {
    ApiModalDialog* dialog = nullptr;
    int result = 7;
};

TEST_F(Windows, ModalDialogReturnsTheResultOfClose) {
    DialogParts parts;
    parts.dialog = ApiModalDialog::create("Question");
    ApiTextButton* button = ApiTextButton::create("Done", [](ApiTextButton&, void* data) {
        auto* p = static_cast<DialogParts*>(data);
        p->dialog->close(p->result);
    }, &parts);
    ApiGridLayout* grid = ApiGridLayout::create();
    grid->startSetup(-1, -1, -1, -1);
    grid->add(*button, 0, 0);
    grid->endSetup();
    parts.dialog->addContentComponent(*grid);
    juce::Component& dialog = componentOf(parts.dialog);
    EXPECT_FALSE(dialog.isVisible());
    // Queued before show, because show does not return until the dialog is closed. The timer fires
    // inside the modal loop, the click runs the callback, and close(7) makes show return 7.
    juce::Timer::callAfterDelay(300, [this, &dialog, button] {
        screenshotOf(dialog);
        click(componentOf(button), 10, 10);
    });
    EXPECT_EQ(parts.dialog->show(), 7);
    EXPECT_TRUE(dialog.isVisible()) << "stays on screen until hidden or destroyed";
    // No timer is pending here, so a show that went modal again would never return.
    EXPECT_EQ(parts.dialog->show(), 0) << "already visible";

    // Outside a modal run the button simply hides the dialog, which lets the next show go modal
    // again.
    pressCloseButton(dialog);
    EXPECT_FALSE(dialog.isVisible());
    juce::Timer::callAfterDelay(300, [&dialog] { pressCloseButton(dialog); });
    EXPECT_EQ(parts.dialog->show(), 0) << "the close button";
    // The close button also hides the dialog, whereas close left it on screen.
    EXPECT_FALSE(dialog.isVisible());
    parts.dialog->close(3);  // not modal: nothing
    // The dialog goes first, while its content still exists.
    parts.dialog->destroy();
    button->destroy();
    grid->destroy();
    nullHandle<ApiModalDialog>()->destroy();
}

TEST_F(Windows, MessageDialogsWithoutDialogsAnswerTheirDefaults) {
    const int mode = messageMode();
    // In this mode questions return at once and messages go to the log, so nothing can block the
    // test.
    setMessageMode(1);
    testsupport::LogCapture log;
    EXPECT_TRUE(ApiModalDialog::showOkCancelDialog("Title", "Go on?", nullptr, nullptr));
    // 0 is the API's number for yes.
    EXPECT_EQ(ApiModalDialog::showYesNoCancelDialog("Title", "Save?", nullptr, nullptr, nullptr), 0);
    ApiModalDialog::showInfoMessageDialog("Title", "for your information");
    ApiModalDialog::showErrorMessageDialog(nullptr, "went wrong");
    EXPECT_TRUE(log.contains("for your information"));
    EXPECT_TRUE(log.contains("went wrong"));
    EXPECT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
    setMessageMode(mode);
}

// A presenter that answers as the user would and records the button texts it was given.
class AnsweringPresenter : public MessageBoxPresenter {
public:
    void show(const std::string&, const std::string&, juce::Component*, int) override {}
    bool askOkCancel(const std::string&, const std::string&, bool, juce::Component*, const std::string& ok,
                     const std::string& cancel) override {
        labels = ok + "/" + cancel;
        return false;
    }
    int askYesNoCancel(const std::string&, const std::string&, int, juce::Component*, const std::string& yes,
                       const std::string& no, const std::string& cancel) override {
        labels = yes + "/" + no + "/" + cancel;
        return answer;
    }
    std::string labels;
    // A plain int, so that a test can also return a number that is none of the known answers.
    int answer = ANSWER_CANCEL;
};

TEST_F(Windows, QuestionAnswersMapToTheApisNumbers) {
    const int mode = messageMode();
    AnsweringPresenter presenter;
    // The presenter is a local object, so the previous one must be back in place before this test
    // returns.
    MessageBoxPresenter* previous = setMessageBoxPresenter(&presenter);
    setMessageMode(0);
    EXPECT_FALSE(ApiModalDialog::showOkCancelDialog("T", "x", nullptr, nullptr));
    // Null button texts reach the presenter as the default labels.
    EXPECT_EQ(presenter.labels, "Ok/Cancel");
    // Yes, no and cancel become 0, 1 and 2. The unknown answer 9 becomes 2 as well, so an
    // unexpected result counts as cancel.
    for (const auto& [toolkit, api] : {std::pair<int, int>{ANSWER_YES, 0}, std::pair<int, int>{ANSWER_NO, 1},
                                       std::pair<int, int>{ANSWER_CANCEL, 2}, std::pair<int, int>{9, 2}}) {
        presenter.answer = toolkit;
        EXPECT_EQ(ApiModalDialog::showYesNoCancelDialog("T", "x", nullptr, nullptr, nullptr), api) << toolkit;
    }
    EXPECT_EQ(presenter.labels, "Yes/No/Cancel");
    ApiModalDialog::showYesNoCancelDialog("T", "x", "Keep", "Drop", "Back");
    EXPECT_EQ(presenter.labels, "Keep/Drop/Back");
    setMessageMode(mode);
    setMessageBoxPresenter(previous);
}

TEST_F(Windows, TitleIsAsWideAsItsTextPlusTwenty) {
    ApiTitleComponent* title = ApiTitleComponent::create("Section");
    auto& component = dynamic_cast<TitleComponent&>(componentOf(title));
    EXPECT_EQ(component.getText(), "Section");
    // Compared with a title made by the look and feel, not with a fixed number, so the check
    // doesn't depend on the font's metrics.
    EXPECT_EQ(title->width(), lookAndFeel.createTitle(nullptr, "Section")->getWidth()) << "the factory's title";
    EXPECT_GT(title->height(), 0);
    title->destroy();
    ApiTitleComponent* empty = ApiTitleComponent::create(nullptr);
    EXPECT_EQ(dynamic_cast<TitleComponent&>(componentOf(empty)).getText(), "");
    empty->destroy();
}

}  // namespace
}  // namespace Veltra::apiguitest
