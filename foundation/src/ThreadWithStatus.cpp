#include "foundation/ThreadWithStatus.h"

#include <chrono>

#include <juce_events/juce_events.h>

#include "foundation/Log.h"

namespace {

// Runs the body on the calling thread; there is nothing to show.
class HeadlessProgressRunner : public ProgressRunner {
public:
    bool runWithProgress(ThreadWithStatus& task) override {
        task.run();
        return !task.threadShouldExit();
    }
    void postStatus(ThreadWithStatus&, const std::string&, int) override {}
    void postDone(ThreadWithStatus&) override {}
};

HeadlessProgressRunner headlessRunner;
std::atomic<ProgressRunner*> registeredRunner{nullptr};

ProgressRunner& currentRunner() {
    ProgressRunner* runner = registeredRunner.load();
    return runner != nullptr ? *runner : headlessRunner;
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t minimumPostIntervalMs = 101;

}  // namespace

ProgressRunner* setProgressRunner(ProgressRunner* runner) { return registeredRunner.exchange(runner); }

ThreadWithStatus::ThreadWithStatus(std::string threadName, bool cancellable, bool determinate)
    : mThreadName(std::move(threadName)), mCancellable(cancellable), mDeterminate(determinate) {}

bool ThreadWithStatus::runWithProgress() {
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        logError("Should be started from the MessageManager Thread.");
        return false;
    }
    return currentRunner().runWithProgress(*this);
}

void ThreadWithStatus::setStatus(const std::string& text, int percentage) {
    const int64_t now = nowMs();
    if (percentage >= 0) {
        const int64_t last = mLastPostMs.load();
        if (last != INT64_MIN && now - last < minimumPostIntervalMs) return;
    }
    mLastPostMs.store(now);
    currentRunner().postStatus(*this, text, percentage);
}

void ThreadWithStatus::signalDone() { currentRunner().postDone(*this); }
