// The message mode: what messages and questions do in the dialog, log-only and silent modes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "testsupport/LogCapture.h"

using testsupport::LogCapture;

namespace {

// Sends messages and questions through the message functions and checks where each one ends up: at
// the presenter, in the log, or nowhere. The fixture installs a recording presenter and a log
// capture, then each test picks a mode, makes its calls and compares presenter.shown with
// log.lines(). Mode and presenter are process-wide, so the fixture remembers both and puts them
// back after the test.
class AnsweringPresenter : public MessageBoxPresenter {
public:
    void show(const std::string& title, const std::string& text, juce::Component*, int kind) override {
        shown.push_back(title + "|" + text + "|" + std::to_string(kind));
    }
    // The default that the caller passes is ignored in favour of okAnswer, so a result that
    // differs from the default shows that the presenter was really asked.
    bool askOkCancel(const std::string& title, const std::string&, bool, juce::Component*, const std::string& ok,
                     const std::string& cancel) override {
        shown.push_back(title + "|" + ok + "|" + cancel);
        return okAnswer;
    }
    int askYesNoCancel(const std::string& title, const std::string&, int, juce::Component*, const std::string& yes,
                       const std::string& no, const std::string& cancel) override {
        shown.push_back(title + "|" + yes + "|" + no + "|" + cancel);
        return yesNoAnswer;
    }
    std::vector<std::string> shown;
    bool okAnswer = true;
    int yesNoAnswer = ANSWER_NO;
};

// Sets a message mode and a presenter for one test, with the log's prefix column on so that error lines
// can be told from plain ones.
class MessageModeTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so the presenter is complete before its
    // address is handed out here.
    MessageModeTest() : previousMode_(messageMode()), previousPresenter_(setMessageBoxPresenter(&presenter)) {
        logTime = 0;
        logPrefix = 1;
    }
    // This body runs before the members are destroyed, so the presenter is uninstalled while it
    // still exists.
    ~MessageModeTest() override {
        setMessageMode(previousMode_);
        setMessageBoxPresenter(previousPresenter_);
    }
    AnsweringPresenter presenter;
    LogCapture log{true};

private:
    int previousMode_;
    MessageBoxPresenter* previousPresenter_;
};

// Both prefixes are 12 characters wide, so message text starts in the same column on plain and
// error lines.
const std::string kPlain(12, ' ');
const std::string kError = "ERROR     : ";

}  // namespace

// Runs without the fixture and reads the mode as it finds it, so it relies on earlier tests in the
// process having restored theirs.
TEST(MessageMode, IsLogOnlyFromProcessStart) { EXPECT_EQ(messageMode(), 1); }

TEST_F(MessageModeTest, LogOnlyModeWritesTheTextAloneAndUnformatted) {
    setMessageMode(1);
    // There are no arguments behind %s and %d: the text must not be treated as a format string.
    showMessageBox("Title", "failed: %s %d", nullptr, MESSAGE_BOX_WARNING);
    showMessageBox("Title", "note", nullptr, MESSAGE_BOX_INFO);
    showMessageBox("Title", "other kind", nullptr, 3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kError + "failed: %s %d", kPlain + "note", kPlain + "other kind"}));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(MessageModeTest, QuestionsAnswerTheirDefaultOutsideTheDialogMode) {
    // The value -1 names no mode, yet it must answer like the others.
    for (int mode : {1, 2, -1}) {
        SCOPED_TRACE(mode);
        setMessageMode(mode);
        EXPECT_TRUE(showOkCancelBox("Q", "?", true, nullptr, "Ok", "Cancel"));
        EXPECT_FALSE(showOkCancelBox("Q", "?", false, nullptr, "Ok", "Cancel"));
        EXPECT_EQ(showYesNoCancelBox("Q", "?", ANSWER_CANCEL, nullptr, "Yes", "No", "Cancel"), ANSWER_CANCEL);
        EXPECT_EQ(showYesNoCancelBox("Q", "?", ANSWER_YES, nullptr, "Yes", "No", "Cancel"), ANSWER_YES);
    }
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageModeTest, SilentModeShowsAndLogsNothing) {
    setMessageMode(2);
    showMessageBox("Title", "text", nullptr, MESSAGE_BOX_WARNING);
    showMessageBoxF("Title", MESSAGE_BOX_INFO, "%d", 5);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageModeTest, DialogModeHandsEverythingToThePresenter) {
    setMessageMode(0);
    showMessageBox("Title", "text", nullptr, 3);
    EXPECT_TRUE(showOkCancelBox("Ask", "?", false, nullptr, "Go", "Stop"));
    // The default is ANSWER_CANCEL, so ANSWER_NO can only come from the presenter.
    EXPECT_EQ(showYesNoCancelBox("Ask", "?", ANSWER_CANCEL, nullptr, "Y", "N", "C"), ANSWER_NO);
    EXPECT_EQ(presenter.shown, (std::vector<std::string>{"Title|text|3", "Ask|Go|Stop", "Ask|Y|N|C"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageModeTest, DialogModeWithoutAPresenterLogsAndAnswersTheDefault) {
    setMessageMode(0);
    setMessageBoxPresenter(nullptr);
    showMessageBox("Title", "lost?", nullptr, MESSAGE_BOX_WARNING);
    EXPECT_FALSE(showOkCancelBox("Q", "?", false, nullptr, "Ok", "Cancel"));
    // The single line also shows that the unanswered question above left nothing in the log.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kError + "lost?"}));
}

TEST_F(MessageModeTest, FormattedMessageIsCutTo1023Characters) {
    setMessageMode(0);
    const std::string longText(2000, 'x');
    showMessageBoxF("Long", 1, "%s!", longText.c_str());
    showMessageBoxF("Short", 0, "%d files in %s", 3, "/tmp");
    ASSERT_EQ(presenter.shown.size(), 2u);
    // The formatted text would have 2001 characters; the first 1023 stay, so the closing "!" is
    // lost.
    EXPECT_EQ(presenter.shown[0], "Long|" + std::string(1023, 'x') + "|1");
    EXPECT_EQ(presenter.shown[1], "Short|3 files in /tmp|0");
}
