// The worker thread and the status-bar item of a task run with progress.
#include "widgets/StatusBarProgressRunner.h"

#include <juce_core/juce_core.h>

#include "services/AppServices.h"

namespace Veltra {

namespace {

// Runs the task's body once.
class TaskBodyThread : public juce::Thread {
public:
    explicit TaskBodyThread(ThreadWithStatus& task)
        : juce::Thread(juce::String::fromUTF8(task.threadName().c_str())), task_(task) {}
    void run() override { task_.runBody(); }

private:
    ThreadWithStatus& task_;
};

}  // namespace

std::unique_ptr<ProgressBarItem> StatusBarProgressRunner::createProgressItem(ThreadWithStatus& task) {
    return std::make_unique<ProgressBarItem>(task.isDeterminate(), task.isCancellable(), &task);
}

bool StatusBarProgressRunner::runWithProgress(ThreadWithStatus& task) {
    std::unique_ptr<ProgressBarItem> item = createProgressItem(task);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        running_[&task] = item.get();
    }
    StatusBarComponent* bar = AppServices::statusBar();
    if (bar != nullptr) bar->addItem(item.get(), 1);
    TaskBodyThread thread(task);
    task.markBodyStarting();
    // Without a thread of its own the body runs here; the loop then only delivers its posts.
    if (!thread.startThread()) task.runBody();
    item->runModalLoop();
    // The bar may have gone with the window while the loop ran.
    if (bar != nullptr && AppServices::statusBar() == bar) bar->removeItem(item.get());
    // The body posted its end as its last step, or was stopped when the application quit: it returns now.
    thread.waitForThreadToExit(-1);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        running_.erase(&task);
    }
    return !task.isCancelled();
}

// Posting under the lock: the item cannot leave while a post is on its way.
void StatusBarProgressRunner::postStatus(ThreadWithStatus& task, const std::string& text, int percentage) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (auto it = running_.find(&task); it != running_.end())
        it->second->postProgress(text, static_cast<float>(percentage));
}

void StatusBarProgressRunner::postDone(ThreadWithStatus& task) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (auto it = running_.find(&task); it != running_.end()) it->second->postDone();
}

}  // namespace Veltra
