// The progress runner of a run with a window: the body of a ThreadWithStatus runs on a thread of its own named
// by the task, while the message thread waits in the modal loop of the task's progress item, which sits in the
// main window's status bar (placed from the left) for as long as the task runs. Without a status bar the loop
// runs all the same. Registered with setProgressRunner by the desktop start-up.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "foundation/ThreadWithStatus.h"
#include "services/StatusBar.h"

namespace Veltra {

class StatusBarProgressRunner : public ProgressRunner {
public:
    // On the message thread; true unless the task was cancelled.
    bool runWithProgress(ThreadWithStatus& task) override;
    // From the worker: handed to the running task's item (nothing for a task that is not running here).
    void postStatus(ThreadWithStatus& task, const std::string& text, int percentage) override;
    void postDone(ThreadWithStatus& task) override;

protected:
    // The item shown for the task: determinate and cancellable as the task is, cancelling the task.
    virtual std::unique_ptr<ProgressBarItem> createProgressItem(ThreadWithStatus& task);

private:
    std::mutex lock_;
    std::map<ThreadWithStatus*, ProgressBarItem*> running_;
};

}  // namespace Veltra
