// Log lines, decorations, sinks and the in-memory log.
#include <gtest/gtest.h>

#include "foundation/Log.h"
#include "testsupport/LogCapture.h"

namespace {

int64_t fixedClock() { return ((1 * 60 + 2) * 60 + 3) * 1000 + 4; }  // 01:02:03.004

TEST(LogLineTest, ErrorLineWithTimeAndPrefix) {
    testsupport::LogCapture capture(true);
    setLogClock(&fixedClock);
    logTime = 1;
    logPrefix = 1;
    logErrorFmt("x=%d", 5);
    logPrefix = 0;
    logErrorFmt("x=%d", 5);
    setLogClock(nullptr);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"[01:02:03.004] ERROR     : x=5", "[01:02:03.004] x=5"}));
}

}  // namespace
