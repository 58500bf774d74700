/*
 * Runs a task's body through an exchangeable progress runner and lets a caller cancel it and wait
 * for its end. runWithProgress() hands the task to the registered runner or, when none is set, to
 * the headless one, which calls runBody() on the same thread. Status and done messages go to
 * whichever runner is current at that moment. mBodyRunning, guarded by mBodyLock, ties runBody()
 * to stop(), which waits on mBodyEnded.
 */
#include "foundation/ThreadWithStatus.h"

#include <algorithm>
#include <chrono>

#include <juce_events/juce_events.h>

#include "foundation/Log.h"

namespace {

// Runs the body on the calling thread; there is nothing to show.
class HeadlessProgressRunner : public ProgressRunner {
public:
    bool runWithProgress(ThreadWithStatus& task) override {
        task.runBody();
        return !task.threadShouldExit() && !task.isCancelled();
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

// Answers the runner that was registered before, so a caller can restore it; nullptr brings back
// the headless one.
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

void ThreadWithStatus::markBodyStarting() {
    const std::lock_guard<std::mutex> lock(mBodyLock);
    mBodyRunning = true;
}

void ThreadWithStatus::runBody() {
    markBodyStarting();
    run();
    {
        const std::lock_guard<std::mutex> lock(mBodyLock);
        mBodyRunning = false;
    }
    mBodyEnded.notify_all();
}

void ThreadWithStatus::setStatus(const std::string& text, int percentage) {
    if (percentage >= 0) {
        const int64_t now = nowMs();
        // A dropped call leaves mLastPostMs alone: with a value every 10 ms from 0, those at 0,
        // 110 and 220 are posted.
        if (mLastPostMs != INT64_MIN && now - mLastPostMs < minimumPostIntervalMs) return;
        mLastPostMs = now;
    } else {
        // A text without a value: the value after it always gets through.
        mLastPostMs = INT64_MIN;
    }
    currentRunner().postStatus(*this, text, percentage);
}

void ThreadWithStatus::signalDone() { currentRunner().postDone(*this); }

void ThreadWithStatus::cancel() {
    mCancelled.store(true);
    mStopRequested.store(true);
}

// True once no body is running, at once if none was started. A zero or negative timeout only tests
// the flag.
bool ThreadWithStatus::stop(int timeoutMs) {
    cancel();
    std::unique_lock<std::mutex> lock(mBodyLock);
    return mBodyEnded.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                               [this] { return !mBodyRunning; });
}

bool ThreadWithStatus::isBodyRunning() const {
    const std::lock_guard<std::mutex> lock(mBodyLock);
    return mBodyRunning;
}
