// A piece of work that runs on a thread of its own while the message thread waits, with a status text and
// a percentage shown to the user. The user interface registers the runner that does this with a status-bar
// item; until then the headless runner calls the work directly on the calling thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/CancelableTask.h"

class ThreadWithStatus;

// What shows the progress of a ThreadWithStatus and runs its body. Implementations must call
// ThreadWithStatus::runBody() exactly once per runWithProgress() (on any thread) and return only when it ended.
class ProgressRunner {
public:
    virtual ~ProgressRunner() = default;
    // Runs the body and waits for its end; false when the user cancelled.
    virtual bool runWithProgress(ThreadWithStatus& task) = 0;
    // A status update that passed the rate limit (see ThreadWithStatus::setStatus).
    virtual void postStatus(ThreadWithStatus& task, const std::string& text, int percentage) = 0;
    // The body finished (its last call).
    virtual void postDone(ThreadWithStatus& task) = 0;
};

// Registers the runner (nullptr restores the headless one); returns the previous registration or nullptr.
// The runner must outlive every run that uses it.
ProgressRunner* setProgressRunner(ProgressRunner* runner);

class ThreadWithStatus : public CancelableTask {
public:
    // cancellable: the user may ask the body to stop; determinate: the percentage is shown, otherwise a busy bar.
    ThreadWithStatus(std::string threadName, bool cancellable, bool determinate);
    ~ThreadWithStatus() override = default;
    ThreadWithStatus(const ThreadWithStatus&) = delete;
    ThreadWithStatus& operator=(const ThreadWithStatus&) = delete;

    // The body; its last call must be signalDone().
    virtual void run() = 0;

    // Runs the body through the registered runner. Must be called on the message thread: elsewhere it logs
    // "Should be started from the MessageManager Thread." and returns false without running. True unless
    // cancelled.
    bool runWithProgress();

    // Runs the body and marks it ended, for the runners (once per run). A runner that starts the body on
    // another thread calls markBodyStarting() first, so that stop() waits for a body that has not begun yet.
    void runBody();
    void markBodyStarting();

    // Posts text and percentage to the runner. A negative percentage (busy) is always posted and lets the next
    // value through; other values closer than 101 ms to the previously posted value are dropped.
    void setStatus(const std::string& text, int percentage);
    void signalDone();

    // Asks the body to stop without counting as a cancellation; the body polls threadShouldExit().
    void requestStop() { mStopRequested.store(true); }
    bool threadShouldExit() const { return mStopRequested.load(); }

    // The user's cancellation: runWithProgress then answers false, even when the body finished its work.
    void cancel() override;
    // Cancels, then waits up to timeoutMs for a running body to end; true when no body is running any more.
    bool stop(int timeoutMs) override;
    bool isCancelled() const { return mCancelled.load(); }
    // True from the start of runBody() until the body returned.
    bool isBodyRunning() const;

    const std::string& threadName() const { return mThreadName; }
    bool isCancellable() const { return mCancellable; }
    bool isDeterminate() const { return mDeterminate; }

private:
    std::string mThreadName;
    bool mCancellable;
    bool mDeterminate;
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mCancelled{false};
    // Written and read by the worker only (setStatus runs there).
    int64_t mLastPostMs = INT64_MIN;
    mutable std::mutex mBodyLock;
    std::condition_variable mBodyEnded;
    bool mBodyRunning = false;
};
