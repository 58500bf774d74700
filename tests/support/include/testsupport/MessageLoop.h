// A test fixture whose thread is the toolkit's message thread and that can run the message loop.
#pragma once

#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

// Runs the message loop until done() is true or timeoutMs has passed; returns done().
bool runMessageLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the message loop for about the given time.
void runMessageLoopFor(int milliseconds);

class MessageLoopTest : public ::testing::Test {
protected:
    bool runLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return runMessageLoopUntil(done, timeoutMs);
    }
    void runLoopFor(int milliseconds) { runMessageLoopFor(milliseconds); }
};

}  // namespace testsupport
