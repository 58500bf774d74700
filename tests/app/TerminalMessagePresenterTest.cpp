// The terminal presenter of runs without a window, with standard error read back through a pipe.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TerminalMessagePresenter.h"
#include "foundation/Log.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// Sends standard error into a pipe while it exists.
class StandardErrorPipe {
public:
    StandardErrorPipe() {
        // Nothing reads the pipe until text() is called, so the captured output has to fit into
        // the pipe's buffer; a longer one would block the writer.
        EXPECT_EQ(::pipe(fds_), 0);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds_[1], STDERR_FILENO);
    }
    ~StandardErrorPipe() { restore(); }
    // Restores standard error and returns what was written to it.
    std::string text() {
        // Must come before reading: read() reports the end only when no write end is open, and
        // restoring closes both, the descriptor itself and its duplicate on standard error.
        restore();
        std::string result;
        char buffer[256];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
        return result;
    }

private:
    void restore() {
        // Makes a second call do nothing, as when the destructor follows text().
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(fds_[1]);
        saved_ = -1;
    }
    int fds_[2] = {-1, -1};
    int saved_ = -1;
};

}  // namespace

TEST(TerminalMessagePresenter, WritesTitleAndTextToStandardErrorAndTheLog) {
    const int previousMode = messageMode();
    TerminalMessagePresenter terminal;
    MessageBoxPresenter* previous = setMessageBoxPresenter(&terminal);
    setMessageMode(0);
    const int savedStdout = logToStdout;
    logToStdout = 0;  // only the presenter writes to standard error
    testsupport::LogCapture log(true);
    logTime = 0;
    logPrefix = 1;
    std::string written;
    {
        StandardErrorPipe pipe;
        showMessageBox("Binary Data Failure", "Failed to load binary data:\nmissing", nullptr, MESSAGE_BOX_WARNING);
        showMessageBox("Usage", "help text", nullptr, MESSAGE_BOX_INFO);
        // Neither question waits for input. Each returns the default passed to it, true and
        // ANSWER_NO, and leaves no trace in the text expected below.
        EXPECT_TRUE(showOkCancelBox("Q", "?", true, nullptr, "Ok", "Cancel"));
        EXPECT_EQ(showYesNoCancelBox("Q", "?", ANSWER_NO, nullptr, "Yes", "No", "Cancel"), ANSWER_NO);
        written = pipe.text();
    }
    logToStdout = savedStdout;
    setMessageMode(previousMode);
    setMessageBoxPresenter(previous);
    EXPECT_EQ(written, "ERROR: Binary Data Failure\nFailed to load binary data:\nmissing\nUsage\nhelp text\n");
    // The log gets the texts without their titles. The information line begins with 12 spaces, the
    // width of "ERROR     : ", so the texts line up.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR     : Failed to load binary data:\nmissing",
                                                     std::string(12, ' ') + "help text"}));
}
