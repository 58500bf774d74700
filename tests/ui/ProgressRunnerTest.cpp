// The worker thread with status-bar progress: the body on a thread of its own, progress posted to the item in
// posting order with the 101 ms rule, the item in the bar while the task runs, the workspace disabled
// meanwhile, the Cancel action, a run without a status bar, and stop() on a body that ignores it.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/AppServices.h"
#include "services/ProjectWorkspace.h"
#include "rendertestsupport/RecordingStatusBar.h"
#include "testsupport/MessageLoop.h"
#include "widgets/StatusBarProgressRunner.h"

namespace {

using namespace Veltra;
using std::chrono::milliseconds;

// Runs scripted bodies as tasks and records what the message thread sees of them. A body reports
// with setStatus from its own thread, while runWithProgress keeps the message loop going on the
// caller's, and the runner's item notes each update with the state of bar and workspace. The
// fixture installs its own bar, workspace and runner as the global ones and puts the earlier ones
// back afterwards. The last test drives an item directly, without task or runner.
class ScriptedTask : public ThreadWithStatus {
public:
    ScriptedTask(std::function<void(ScriptedTask&)> body, bool cancellable = true)
        : ThreadWithStatus("scripted task", cancellable, true), body_(std::move(body)) {}
    // Done is signalled last, when the body has returned and has made all its posts.
    void run() override {
        body_(*this);
        signalDone();
    }

private:
    std::function<void(ScriptedTask&)> body_;
};

class ProgressWorkspace : public ProjectWorkspace {
public:
    void setWorkspaceEnabled(bool enabled) override { this->enabled = enabled; }
    bool isWorkspaceEnabled() const override { return enabled; }
    // Starts true, so a false seen during a run must have come through setWorkspaceEnabled.
    bool enabled = true;
};

// What the message thread saw arrive at the item, and in what state the bar and workspace were then.
struct ProgressSeen {
    std::string text;
    // Between 0 and 1, or negative for a busy state without a known share: setStatus with 10
    // arrives as 0.1.
    double fraction;
    bool inBar;
    bool workspaceEnabled;
};

class SeeingItem : public ProgressBarItem {
public:
    SeeingItem(ThreadWithStatus& task, std::vector<ProgressSeen>& seen, std::function<void(SeeingItem&)> onProgress)
        : ProgressBarItem(task.isDeterminate(), task.isCancellable(), &task), seen_(seen),
          onProgress_(std::move(onProgress)) {}
    // The base class goes first, so the item is up to date when it is recorded. The hook goes
    // last, so the record exists even if the hook cancels the run.
    void setProgress(const std::string& text, double fraction) override {
        ProgressBarItem::setProgress(text, fraction);
        bool inBar = false;
        // Without a status bar the cast gives null and inBar stays false.
        if (auto* bar = dynamic_cast<HeadlessStatusBar*>(AppServices::statusBar()))
            for (StatusBarItem* item : bar->items()) inBar |= item == this;
        seen_.push_back({text, fraction, inBar, projectWorkspace().isWorkspaceEnabled()});
        if (onProgress_) onProgress_(*this);
    }

private:
    // Refers to the runner's vector, so the runner must outlive the item.
    std::vector<ProgressSeen>& seen_;
    std::function<void(SeeingItem&)> onProgress_;
};

class SeeingRunner : public StatusBarProgressRunner {
public:
    SeeingRunner() { previous_ = setProgressRunner(this); }
    ~SeeingRunner() override { setProgressRunner(previous_); }

    std::vector<ProgressSeen> seen;
    // Copied into the item when it is created, so a test must set it before runWithProgress.
    std::function<void(SeeingItem&)> onProgress;
    // Only for comparing addresses: the item belongs to whoever called createProgressItem and may
    // be gone after the run.
    StatusBarItem* lastItem = nullptr;

protected:
    std::unique_ptr<ProgressBarItem> createProgressItem(ThreadWithStatus& task) override {
        auto item = std::make_unique<SeeingItem>(task, seen, onProgress);
        lastItem = item.get();
        return item;
    }

private:
    ProgressRunner* previous_ = nullptr;
};

class ProgressRunnerTest : public testsupport::MessageLoopTest {
protected:
    ProgressRunnerTest() {
        previousBar_ = AppServices::setStatusBar(&bar);
        previousWorkspace_ = setProjectWorkspace(&workspace);
    }
    // This body runs before the members are destroyed, so the globals stop pointing at bar and
    // workspace while both still exist.
    ~ProgressRunnerTest() override {
        setProjectWorkspace(previousWorkspace_);
        AppServices::setStatusBar(previousBar_);
    }

    testsupport::RecordingStatusBar bar;
    ProgressWorkspace workspace;
    SeeingRunner runner;

private:
    StatusBarComponent* previousBar_ = nullptr;
    ProjectWorkspace* previousWorkspace_ = nullptr;
};

TEST_F(ProgressRunnerTest, PostsInOrderWithTheRateRuleWhileTheItemIsInTheBar) {
    std::thread::id bodyThread;
    ScriptedTask task([&](ScriptedTask& t) {
        bodyThread = std::this_thread::get_id();
        t.setStatus("first", 10);
        std::this_thread::sleep_for(milliseconds(50));
        // Only 50 ms after "first", so the 101 ms rule drops it. The negative "busy" passes
        // regardless of the time, and "after busy" passes directly behind it: three of four
        // arrive.
        t.setStatus("too soon", 20);
        t.setStatus("busy", -1);
        t.setStatus("after busy", 30);
    });
    EXPECT_TRUE(task.runWithProgress());
    EXPECT_NE(bodyThread, std::this_thread::get_id()) << "the body runs on a thread of its own";
    ASSERT_EQ(runner.seen.size(), 3u);
    EXPECT_EQ(runner.seen[0].text, "first");
    EXPECT_DOUBLE_EQ(runner.seen[0].fraction, 0.1);
    EXPECT_EQ(runner.seen[1].text, "busy");
    EXPECT_LT(runner.seen[1].fraction, 0.0);
    EXPECT_EQ(runner.seen[2].text, "after busy");
    for (const ProgressSeen& seen : runner.seen) {
        EXPECT_TRUE(seen.inBar) << seen.text;
        EXPECT_FALSE(seen.workspaceEnabled) << seen.text;
    }
    EXPECT_TRUE(workspace.enabled) << "enabled again after the loop";
    const std::vector<testsupport::StatusBarCall> calls = bar.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "addItem");
    EXPECT_EQ(calls[0].placement, 1);
    EXPECT_EQ(calls[0].item, runner.lastItem);
    EXPECT_EQ(calls[1].operation, "removeItem");
    EXPECT_TRUE(bar.items().empty());
}

TEST_F(ProgressRunnerTest, TheCancelActionMakesTheRunFalseEvenWhenTheWorkIsDone) {
    std::atomic<bool> workDone{false};
    // Runs on the message thread at the first progress, while the body is still waiting.
    runner.onProgress = [](SeeingItem& item) {
        item.cancel();
        EXPECT_FALSE(item.isCancelEnabled()) << "the Cancel button disables itself";
    };
    ScriptedTask task([&](ScriptedTask& t) {
        // This post triggers the hook that cancels; without it the loop below would run to its
        // limit.
        t.setStatus("working", -1);
        // Bounded to 1000 sleeps of 5 ms, so a lost cancellation ends in a failed check and not in
        // a hang.
        for (int waited = 0; !t.threadShouldExit() && waited < 5000; waited += 5)
            std::this_thread::sleep_for(milliseconds(5));
        workDone = true;  // the body finishes its work all the same
    });
    EXPECT_FALSE(task.runWithProgress());
    EXPECT_TRUE(workDone);
    EXPECT_TRUE(task.isCancelled());
}

TEST_F(ProgressRunnerTest, WithoutAStatusBarTheRunStillWaitsForTheEnd) {
    // The fixture's destructor puts the earlier bar back, so nothing needs undoing here.
    AppServices::setStatusBar(nullptr);
    std::atomic<bool> ended{false};
    ScriptedTask task([&](ScriptedTask&) {
        std::this_thread::sleep_for(milliseconds(100));
        ended = true;
    });
    EXPECT_TRUE(task.runWithProgress());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(bar.calls().empty());
}

TEST_F(ProgressRunnerTest, StopAnswersFalseForABodyThatIgnoresItAndTheThreadIsJoinedLater) {
    // Both start as the opposite of what is expected, so a callback that never ran fails the test.
    std::atomic<bool> stopAnswer{true}, aliveAfterStop{false};
    // Never looks at threadShouldExit. It sleeps 6000 ms against the 5000 ms that stop waits,
    // which leaves about a second in which the body is still alive.
    ScriptedTask task([&](ScriptedTask&) { std::this_thread::sleep_for(milliseconds(6000)); });
    // Queued before the run and delivered by the message loop inside runWithProgress, so stop
    // meets a running body.
    juce::MessageManager::callAsync([&] {
        stopAnswer = task.stop(5000);
        aliveAfterStop = task.isBodyRunning();
    });
    EXPECT_FALSE(task.runWithProgress()) << "a stop counts as a cancellation";
    EXPECT_FALSE(stopAnswer);
    EXPECT_TRUE(aliveAfterStop);
    EXPECT_FALSE(task.isBodyRunning()) << "the body ended and its thread was joined";
    EXPECT_TRUE(task.stop(0)) << "nothing runs any more";
}

TEST(ProgressBarItemPosts, ReachTheItemInOrderClampedAndNeverAfterItWent) {
    std::vector<std::pair<std::string, double>> seen;
    class Recording : public ProgressBarItem {
    public:
        explicit Recording(std::vector<std::pair<std::string, double>>& seen) : seen_(seen) {}
        void setProgress(const std::string& text, double fraction) override { seen_.emplace_back(text, fraction); }

    private:
        std::vector<std::pair<std::string, double>>& seen_;
    };
    auto item = std::make_unique<Recording>(seen);
    // Joined before the message loop runs, so all four posts are waiting before the first is
    // delivered.
    std::thread([&] {
        // Percent becomes a fraction and is clamped: 150 gives 1.0, 50 gives 0.5, and the negative
        // -5 gives exactly -1.0.
        item->postProgress("over", 150.0f);
        item->postProgress("under", -5.0f);
        item->postProgress("half", 50.0f);
        item->postDone();
    }).join();
    testsupport::runMessageLoopUntil([&] { return item->isDone(); }, 2000);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, double>>{{"over", 1.0}, {"under", -1.0}, {"half", 0.5}}));
    // Posted but not yet delivered when the item is deleted; running the loop afterwards lets the
    // post arrive without its item.
    item->postProgress("late", 10.0f);
    item.reset();
    testsupport::runMessageLoopFor(20);
    EXPECT_EQ(seen.size(), 3u) << "a post that arrives after the item went is dropped";
}

}  // namespace
