/*
 * Runs the toolkit's message loop from a test, for a fixed time or in 5 ms slices until a
 * condition holds.
 */
#include "testsupport/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace testsupport {

bool runMessageLoopUntil(const std::function<bool()>& done, int timeoutMs) {
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done()) {
        // The condition gets a last look at the deadline.
        if (juce::Time::getMillisecondCounter() >= end) return done();
        mm->runDispatchLoopUntil(5);
    }
    return true;
}

void runMessageLoopFor(int milliseconds) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

}  // namespace testsupport
