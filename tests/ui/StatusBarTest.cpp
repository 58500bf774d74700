// The status bar in a real window: the placement of its items and separators, its log lines, the timed
// message, the view of a headless progress item (sizes, the bar's modes, Cancel on a running worker, many
// posted updates, an item deleted while shown) and the running script's item.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "services/ProjectWorkspace.h"
#include "testsupport/LogCapture.h"
#include "widgets/StatusBarProgressRunner.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "widgets/ScriptStatusItem.h"
#include "widgets/StatusBarView.h"

namespace {

using namespace Veltra;

// An item that is a component of a fixed width.
class BlockItem : public StatusBarItem, public juce::Component {
public:
    // The size is set before the item joins the bar, which places it by this width; a width of 0
    // makes an item that takes no room.
    explicit BlockItem(int width) { setSize(width, 20); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkred); }
};

class SwitchableWorkspace : public ProjectWorkspace {
public:
    // Only stores the flag, so a test can see that a running progress item disables the workspace
    // and that it is enabled again afterwards.
    void setWorkspaceEnabled(bool on) override { enabled = on; }
    bool isWorkspaceEnabled() const override { return enabled; }
    bool enabled = true;
};

class CountingScriptManager : public UnavailableScriptManager {
public:
    void abortRunningScript() override { ++aborts; }
    int aborts = 0;
};

class StatusBarTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        bar = std::make_unique<StatusBarView>();
    }
    // The reverse of SetUp: the bar goes before the base class takes down what it set up. Tests
    // that have already reset the bar themselves are fine, as resetting an empty pointer does
    // nothing.
    void TearDown() override {
        bar.reset();
        GuiTest::TearDown();
    }
    void showBar() { show(*bar, 1000, StatusBarView::kHeight); }
    ProgressBarItemView& viewOf(ProgressBarItem& item) {
        // The bar makes the view when the item is added, so the item must be on the bar before
        // this is called. The reference is valid only until the item is removed.
        auto* view = dynamic_cast<ProgressBarItemView*>(bar->componentFor(&item));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The number of filled pixels along the middle row of a percentage bar's inside.
    int filledWidth(ProgressBarComponent& progress) {
        const juce::Image image = progress.createComponentSnapshot(progress.getLocalBounds(), true, 1.0f);
        int filled = 0;
        // Two pixels at each end are left out as the bar's frame. A bar 100 wide therefore counts
        // 96 pixels when full.
        for (int x = 2; x < progress.getWidth() - 2; ++x)
            filled += image.getPixelAt(x, progress.getHeight() / 2) == juce::Colour(ProgressBarComponent::kColour);
        return filled;
    }

    // Declared before the bar, so it is destroyed after it and the look and feel is there for as
    // long as any component might use it.
    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<StatusBarView> bar;
};

// Items added with 1 line up from the left and those with 0 from the right, with 15 pixels between
// neighbours. The second starts at 100 + 15 = 115 and ends at 165, so the label starts at 180; it
// ends at 920 - 15 = 905, which makes it 725 wide. The item of width 0 takes no gap either, or the
// right one could not start at 1000 - 80 = 920.
TEST_F(StatusBarTest, ItemsArePlacedFromBothEndsWithSeparatorsAndTheLabelBetween) {
    BlockItem first(100), second(50), right(80), empty(0);
    showBar();
    EXPECT_EQ(AppServices::statusBar(), bar.get());
    bar->addItem(&first, 1);
    bar->addItem(&empty, 0);
    bar->addItem(&second, 1);
    bar->addItem(&right, 0);
    runLoopFor(30);
    EXPECT_EQ(first.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(second.getPosition(), juce::Point<int>(115, 0));
    EXPECT_EQ(right.getPosition(), juce::Point<int>(920, 0));
    EXPECT_EQ(bar->messageLabel().getBounds(), juce::Rectangle<int>(180, 0, 725, 20));
    EXPECT_EQ(bar->messageLabel().getName(), "status");
    const juce::Colour background = lookAndFeel.getBackgroundColour();
    const juce::Colour separator = background.brighter(0.1f);
    // One line in each gap, none for the item of width 0.
    const juce::Image shown = bar->createComponentSnapshot(bar->getLocalBounds(), true, 1.0f);
    std::vector<int> lines;
    for (int x = 0; x < 1000; ++x)
        if (shown.getPixelAt(x, 10) == separator) lines.push_back(x);
    // Each line is 7 pixels from the item it belongs to: 100 + 7 and 165 + 7 after the left items,
    // 920 - 7 before the right one.
    EXPECT_EQ(lines, (std::vector<int>{107, 172, 913}));
    EXPECT_EQ(pixel(*bar, 108, 10), background);
    EXPECT_TRUE(bar->containsItem(&empty));
    // A child that changes its size moves the others.
    first.setSize(60, 20);
    // Checked without running the loop, so the new layout must follow from setSize itself: 60 + 15
    // = 75.
    EXPECT_EQ(second.getPosition(), juce::Point<int>(75, 0));
    screenshot();
    // The blocks are locals while the bar lives until TearDown, so they have to be taken off
    // before they go out of scope.
    for (StatusBarItem* item : std::initializer_list<StatusBarItem*>{&first, &second, &right, &empty})
        bar->removeItem(item);
    EXPECT_FALSE(bar->containsItem(&first));
    EXPECT_EQ(first.getParentComponent(), nullptr);
}

TEST_F(StatusBarTest, DuplicatesUnknownItemsAndItemsLeftBehindAreLogged) {
    testsupport::LogCapture log;
    BlockItem item(40), stranger(40);
    bar->addItem(&item, 1);
    // The other side makes no difference: an item may be on the bar only once.
    bar->addItem(&item, 0);
    EXPECT_EQ(log.count("Adding duplicate item on status bar."), 1);
    bar->removeItem(&stranger);
    EXPECT_EQ(log.count("Trying to remove non-existing item from status bar."), 1);
    // The item is left on purpose, so that the bar's destructor finds it, logs it and only
    // detaches it.
    bar.reset();
    EXPECT_EQ(log.count("Not all items are removed from the status bar."), 1);
    EXPECT_EQ(item.getParentComponent(), nullptr) << "the bar deletes none of its items";
    EXPECT_EQ(AppServices::statusBar(), nullptr);
}

TEST_F(StatusBarTest, MessagesClearAfterTheirTimeAndANewOneRestartsIt) {
    showBar();
    bar->showMessage("x", 50);
    EXPECT_EQ(bar->messageLabel().getText(), "x");
    EXPECT_TRUE(runLoopUntil([&] { return bar->messageLabel().getText().isEmpty(); }, 1000));
    // The second message, shown while the first one's time runs, stays for its own whole time: it clears no
    // sooner than that after it was shown, however late a loaded machine serves the timer.
    bar->showMessage("first", 200);
    runLoopFor(120);
    // Taken before the message is shown, so the measured time cannot come out shorter than the
    // real one. Had the first message's timer cleared the second, that would have happened about
    // 200 - 120 = 80 ms after this point, far below the 190 demanded.
    const double shownSecond = juce::Time::getMillisecondCounterHiRes();
    bar->showMessage("second", 200);
    EXPECT_EQ(bar->messageLabel().getText(), "second");
    ASSERT_TRUE(runLoopUntil([&] { return bar->messageLabel().getText().isEmpty(); }, 5000));
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - shownSecond, 190.0) << "the second message has its own time";
    // The toolkit counts a restarted timer from its own last pass, so its call may come early: the message
    // stays until its time is up and the timer runs on for the rest.
    bar->showMessage("early", 5000);
    bar->timerCallback();
    EXPECT_EQ(bar->messageLabel().getText(), "early") << "a call before the message's time keeps it";
    EXPECT_TRUE(bar->isTimerRunning());
    // The timer is set again for what is left of the 5000 ms; the limit of 4000 allows a slow
    // machine a whole second to get here.
    EXPECT_GT(bar->getTimerInterval(), 4000);
    // An empty text clears the label at once and stops the timer, whatever time is given with it.
    bar->showMessage("", 5000);
    EXPECT_TRUE(bar->messageLabel().getText().isEmpty());
    EXPECT_FALSE(bar->isTimerRunning());
}

TEST_F(StatusBarTest, AProgressItemGetsAViewSizedByItsCancelButton) {
    ProgressBarItem cancellable(true, true, nullptr), plain(true, false, nullptr);
    showBar();
    bar->addItem(&cancellable, 1);
    bar->addItem(&plain, 1);
    ProgressBarItemView& withCancel = viewOf(cancellable);
    ProgressBarItemView& withoutCancel = viewOf(plain);
    // The Cancel button accounts for 418 - 354 = 64 pixels of the width, and the second view
    // starts after the usual gap, at 418 + 15 = 433.
    EXPECT_EQ(withCancel.getBounds(), juce::Rectangle<int>(0, 0, 418, 20));
    EXPECT_EQ(withoutCancel.getBounds(), juce::Rectangle<int>(433, 0, 354, 20));
    ASSERT_NE(withCancel.cancelButton(), nullptr);
    EXPECT_EQ(withCancel.cancelButton()->getButtonText(), "Cancel");
    EXPECT_EQ(withoutCancel.cancelButton(), nullptr);
    EXPECT_EQ(withCancel.statusLabel().getName(), "Status Label");
    bar->removeItem(&cancellable);
    bar->removeItem(&plain);
}

TEST_F(StatusBarTest, TheBarFillsSwitchesToStripesAndBack) {
    ProgressBarItem item(true, false, nullptr);
    showBar();
    bar->addItem(&item, 1);
    ProgressBarItemView& view = viewOf(item);
    ProgressBarComponent& progress = view.progressBar();
    // Posted values arrive through the message loop, so the test waits for the label's text as the
    // sign that an update has been applied. 150 is held at 100 percent.
    item.postProgress("Loading", 150.0f);
    ASSERT_TRUE(runLoopUntil([&] { return view.statusLabel().getText() == "Loading"; }));
    EXPECT_EQ(progress.getPercent(), 100);
    EXPECT_EQ(filledWidth(progress), progress.getWidth() - 4);
    screenshot("full");
    // Any negative progress stands for an unknown amount and switches to the moving stripes; the
    // next value from 0 upwards switches back.
    item.postProgress("Busy", -0.5f);
    ASSERT_TRUE(runLoopUntil([&] { return view.statusLabel().getText() == "Busy"; }));
    EXPECT_EQ(progress.getMode(), ProgressBarComponent::kBusyMode);
    const juce::Image before = progress.createComponentSnapshot(progress.getLocalBounds(), true, 1.0f);
    // Read right after the snapshot with no loop running in between, so it belongs to the picture
    // it is compared with.
    const int phase = progress.getPhase();
    ASSERT_TRUE(runLoopUntil([&] { return progress.getPhase() != phase; }, 1000));
    const juce::Image after = progress.createComponentSnapshot(progress.getLocalBounds(), true, 1.0f);
    bool differs = false;
    for (int x = 2; x < progress.getWidth() - 2 && !differs; ++x) differs = before.getPixelAt(x, 6) != after.getPixelAt(x, 6);
    EXPECT_TRUE(differs) << "the stripes move";
    screenshot("busy");
    item.postProgress("Thirty", 30.0f);
    ASSERT_TRUE(runLoopUntil([&] { return view.statusLabel().getText() == "Thirty"; }));
    EXPECT_EQ(progress.getMode(), ProgressBarComponent::kPercentMode);
    EXPECT_EQ(filledWidth(progress), (progress.getWidth() - 4) * 30 / 100);
    screenshot("thirty");
    bar->removeItem(&item);
}

// The worker's body waits for the user's Cancel.
class WaitingTask : public ThreadWithStatus {
public:
    WaitingTask() : ThreadWithStatus("waiting task", true, true) {}
    // Runs on the worker thread and polls every 5 ms. Nothing but a cancel ends it, so the test
    // depends on its click arriving.
    void run() override {
        setStatus("Working", 10);
        while (!isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        signalDone();
    }
};

TEST_F(StatusBarTest, ARealClickOnCancelCancelsTheRunningWorker) {
    SwitchableWorkspace workspace;
    // The workspace and the runner are locals put into global places; the previous ones are kept
    // and put back at the end, or later tests would use dangling pointers.
    ProjectWorkspace* previousWorkspace = setProjectWorkspace(&workspace);
    StatusBarProgressRunner runner;
    ProgressRunner* previousRunner = setProgressRunner(&runner);
    showBar();
    WaitingTask task;
    bool workspaceDisabledAtClick = false, buttonDisabledAfter = false;
    // The click comes from inside the item's modal loop, once its view shows the first status.
    std::function<void()> clickWhenShown = [&] {
        // The progress item is made inside runWithProgress and the test has no handle on it, so
        // its view is searched for among the bar's children.
        for (int i = 0; i < bar->getNumChildComponents(); ++i)
            if (auto* view = dynamic_cast<ProgressBarItemView*>(bar->getChildComponent(i));
                view != nullptr && view->statusLabel().getText() == "Working") {
                // Noted before the click, because the workspace is enabled again once the run has
                // ended.
                workspaceDisabledAtClick = !workspace.enabled;
                juce::TextButton& cancel = *view->cancelButton();
                click(cancel, 30.0f, 8.0f);
                buttonDisabledAfter = !cancel.isEnabled();
                screenshot("cancelled");
                return;
            }
        // Tries again until the view is there. The function and the variables it captures by
        // reference are locals of the test, which stay alive because runWithProgress has not
        // returned yet.
        juce::Timer::callAfterDelay(20, clickWhenShown);
    };
    // Has to be scheduled before runWithProgress, which does not return until the task is over.
    juce::Timer::callAfterDelay(20, clickWhenShown);
    EXPECT_FALSE(task.runWithProgress()) << "a cancelled run answers false";
    EXPECT_TRUE(task.isCancelled());
    EXPECT_TRUE(workspaceDisabledAtClick);
    EXPECT_TRUE(buttonDisabledAfter);
    EXPECT_TRUE(workspace.enabled);
    EXPECT_EQ(bar->getNumChildComponents(), 1) << "only the message label is left";
    setProgressRunner(previousRunner);
    setProjectWorkspace(previousWorkspace);
}

TEST_F(StatusBarTest, TheLastOfManyPostedUpdatesShowsBeforeTheItemGoes) {
    SwitchableWorkspace workspace;
    ProjectWorkspace* previousWorkspace = setProjectWorkspace(&workspace);
    showBar();
    ProgressBarItem item(true, false, nullptr);
    bar->addItem(&item, 1);
    ProgressBarItemView& view = viewOf(item);
    std::thread worker([&item] {
        for (int i = 1; i <= 1000; ++i) item.postProgress("update " + std::to_string(i), float(i % 100));
        item.postDone();
    });
    // The loop runs on this thread while the worker posts from its own. The done message is posted
    // last, so the loop may not end before the thousandth update has been shown.
    EXPECT_TRUE(item.runModalLoop());
    worker.join();
    EXPECT_EQ(view.statusLabel().getText(), "update 1000");
    // The last update carries 1000 % 100 = 0, so a bar left at 99 would mean that it was lost.
    EXPECT_EQ(view.progressBar().getPercent(), 0);
    bar->removeItem(&item);
    setProjectWorkspace(previousWorkspace);
}

TEST_F(StatusBarTest, AnItemDeletedWhileShownTakesItsViewWithIt) {
    testsupport::LogCapture log;
    showBar();
    auto item = std::make_unique<ProgressBarItem>(false, true, nullptr);
    // Set before the item has a view; the view must take over the item's present state when it is
    // made, which is why mode and text are checked without running the loop.
    item->setProgress("Compiling scene", -1.0);
    bar->addItem(item.get(), 1);
    ProgressBarItemView& view = viewOf(*item);
    EXPECT_EQ(view.progressBar().getMode(), ProgressBarComponent::kBusyMode);
    EXPECT_EQ(view.statusLabel().getText(), "Compiling scene");
    // Kept only for comparing addresses: after the reset it must not be dereferenced.
    const StatusBarItem* gone = item.get();
    // Still waiting in the message queue when the item is deleted; delivering it later must not
    // touch the item or its view.
    item->postProgress("late", 50.0f);
    item.reset();
    EXPECT_FALSE(bar->containsItem(gone));
    EXPECT_EQ(bar->getNumChildComponents(), 1);
    runLoopFor(30);  // the late post is dropped
    // No warning about remaining items may be logged here, because the deleted item has already
    // taken itself off the bar.
    bar.reset();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StatusBarTest, TheScriptItemShowsItsNameProgressAndKill) {
    // Declared before the item, which is given a reference to it, so that it is destroyed after
    // the item.
    CountingScriptManager manager;
    ScriptStatusItem item("render.lua", manager);
    showBar();
    bar->addItem(&item, 1);
    runLoopFor(30);
    EXPECT_EQ(item.nameLabel().getText(), "Running: render.lua");
    EXPECT_EQ(item.nameLabel().getName(), "Name Label");
    EXPECT_EQ(item.nameLabel().getX(), 60);
    const int plainWidth = item.getWidth();
    item.updateStatus("Quarter", true, 0.25f);
    ASSERT_NE(item.progress(), nullptr);
    EXPECT_EQ(item.progress()->getBounds(), juce::Rectangle<int>(60, 4, 100, 12));
    // 96 pixels inside the frame at 25 percent make 24.
    EXPECT_EQ(filledWidth(*item.progress()), (100 - 4) * 25 / 100);
    EXPECT_EQ(item.nameLabel().getText(), "Quarter");
    const int withBarWidth = item.getWidth();
    EXPECT_GT(withBarWidth, 160);
    screenshot("progress");
    item.updateStatus("Quarter", false, 0.0f);
    EXPECT_EQ(item.progress(), nullptr);
    // The text is the same as before, so the difference is exactly the bar's 100 pixels.
    EXPECT_EQ(item.getWidth(), withBarWidth - 100);
    EXPECT_NE(item.getWidth(), plainWidth);
    // A text this long would push everything else off the bar, so the label's width is capped, and
    // the item's width with it.
    item.updateStatus(std::string(400, 'W'), false, 0.0f);
    EXPECT_EQ(item.nameLabel().getWidth(), ScriptStatusItem::kMaximumLabelWidth);
    EXPECT_EQ(item.getWidth(), 60 + ScriptStatusItem::kMaximumLabelWidth);
    item.updateStatus("Kill me", false, 0.0f);
    click(item.kill(), 30.0f, 8.0f);
    EXPECT_EQ(manager.aborts, 1);
    // Unlike a progress item's Cancel, the button stays enabled after a click, so the script can
    // be told to abort again.
    EXPECT_TRUE(item.kill().isEnabled());
    bar->removeItem(&item);
}

}  // namespace
