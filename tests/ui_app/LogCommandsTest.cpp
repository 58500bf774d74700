// The log viewer's commands: the saved file with "\r\n" line ends and no byte-order mark under the proposed name,
// an empty log as an empty file, a failed write offered again with the old file kept, and the clipboard copy with "\n".
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "foundation/Log.h"
#include "testsupport/FileFaults.h"

namespace commandtest {

namespace {

// Drives commands 108, 110 and 109 by number and compares what they leave on disk and on the
// clipboard with the in-memory log text. A save needs its chooser answer queued before the command
// runs; the chooser records the request it got, which the tests read afterwards. The expected
// bytes are built from the same log text that the commands work on.
class LogCommands : public CommandTest {
protected:
    // Binary mode keeps "\r\n" as two characters; text mode could turn it into "\n" on Windows and
    // hide the difference under test.
    std::string read(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    FileName file(const std::string& name) const { return FileName((files.path() / name).string()); }
};

TEST_F(LogCommands, TheSavedLogEndsItsLinesWithCrLfAndTheCopyWithLf) {
    EXPECT_TRUE(run(108));
    EXPECT_EQ(memoryLogText(), "");
    chooser.answers.push_back(file("empty.log"));
    EXPECT_TRUE(run(110));
    ASSERT_EQ(chooser.requests.size(), 1u);
    // Refers into the chooser's request list, so it is read before the second save, whose request
    // may move the elements.
    const VeltraFileChooserRequest& request = chooser.requests.front();
    EXPECT_EQ(request.title, "Please select a log file name and directory...");
    EXPECT_EQ(request.mode, VeltraFileChooserRequest::SAVE);
    EXPECT_TRUE(request.warnAboutOverwriting);
    EXPECT_TRUE(std::regex_match(request.start.getFileString(), std::regex(R"(veltra 3\.04 \d{6} \d{6}\.log)")))
        << request.start.getFileString();
    EXPECT_EQ(read(files.path() / "empty.log"), "") << "an empty log, an empty file";

    logFmt("first line");
    logFmt("second l\xC3\xA4ne");
    const std::string text = memoryLogText();
    ASSERT_NE(text.find("first line\n"), std::string::npos);
    chooser.answers.push_back(file("empty.log"));
    EXPECT_TRUE(run(110));
    const std::string saved = read(files.path() / "empty.log");
    // With position 0, rfind looks at the start alone: a result of 0 would mean the mark is there.
    EXPECT_NE(saved.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    std::string expected;
    // "a\nb\n" becomes "a\r\nb\r\n"; everything else is carried over byte for byte.
    for (char c : text) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(saved, expected);

    EXPECT_TRUE(run(109));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard().toStdString(), text);
}

TEST_F(LogCommands, AFailedWriteOffersTheChooserAgainAndKeepsTheOldFile) {
    const std::filesystem::path old = files.path() / "old.log";
    std::ofstream(old) << "old content";
    logFmt("a line");
    for (FileStep step : testsupport::kStepsBeforeRename) {
        SCOPED_TRACE(testsupport::fileStepName(step));
        chooser.requests.clear();
        // One answer for two expected requests: the first takes the old file, the second finds
        // nothing queued.
        chooser.answers.push_back(FileName(old.string()));
        testsupport::ScopedFileFault fault(step);
        // The warning box runs modally: closed once it shows.
        std::function<void()> closeBox = [&] {
            if (auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent())) {
                screenshotOf(*box, "log-write-error");
                box->exitModalState(0);
                return;
            }
            // No box yet, so look again in 50 ms. The function captures itself by reference and
            // must outlive the pending call.
            juce::Timer::callAfterDelay(50, closeBox);
        };
        juce::Timer::callAfterDelay(50, closeBox);
        EXPECT_TRUE(run(110));
        EXPECT_EQ(chooser.requests.size(), 2u) << "the chooser came back";
        EXPECT_EQ(chooser.requests.back().start.getFullString(), old.string()) << "starting from the chosen file";
        EXPECT_EQ(read(old), "old content");
    }
}

}  // namespace

}  // namespace commandtest
