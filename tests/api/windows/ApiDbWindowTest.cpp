// The database window in a real desktop window: one window per root graph with the callback it was made with,
// replaced for another graph, reopened where it was closed, Escape as its close button, hidden or deleted by
// closeDbWindow, and shown from a worker thread.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ApiDbView.h"
#include "ApiWindowFixture.h"

namespace apiwindowtest {
namespace {

struct Closes {
    int count = 0;
    bool allTrue = true;
};

void recordClose(void* userData, bool closed) {
    auto* closes = static_cast<Closes*>(userData);
    ++closes->count;
    closes->allTrue = closes->allTrue && closed;
}

int databaseWindows() {
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (window->getName() == "Veltra DB" && window->isVisible()) ++count;
    return count;
}

class DbWindowTest : public ApiWindowTest {
protected:
    void SetUp() override {
        ApiWindowTest::SetUp();
        first = ApiRootNodeGraph::create(3040000);
        second = ApiRootNodeGraph::create(3040000);
    }
    void TearDown() override {
        ApiRootNodeGraph::closeDbWindow(true);
        first->destroy();
        second->destroy();
        ApiWindowTest::TearDown();
    }

    ApiRootNodeGraph* first = nullptr;
    ApiRootNodeGraph* second = nullptr;
};

TEST_F(DbWindowTest, TwiceForOneGraphShowsOneWindowAndOnlyTheFirstCallbackHearsTheClose) {
    Closes a, b;
    first->showDbWindow(&recordClose, &a, false);
    first->showDbWindow(&recordClose, &b, true);
    ApiDbView* view = ApiDbView::current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(databaseWindows(), 1);
    EXPECT_TRUE(view->isAlwaysOnTop());
    // The size it opens at, before the window manager's say (where an earlier window was closed, if one was):
    // an empty tab bar 22 deep over the whole view.
    juce::Rectangle<int> expected(400, 800);
    juce::StringArray saved;
    saved.addTokens(ApiDbView::savedPosition().fromLastOccurrenceOf("fs ", false, false), " ", "");
    if (saved.size() >= 4) expected = {saved[2].getIntValue(), saved[3].getIntValue()};
    EXPECT_EQ(view->content().getLocalBounds(), expected);
    EXPECT_EQ(view->content().tabs().getNumTabs(), 0);
    EXPECT_EQ(view->content().tabs().getTabBarDepth(), 22);
    EXPECT_EQ(view->content().tabs().getBounds(), view->content().getLocalBounds());
    ASSERT_TRUE(runLoopUntil([&] { return view->isShowing() && view->getPeer() != nullptr; }));
    runLoopFor(100);
    screenshotOf(*view);

    // The close button of the native title bar, as the window manager reports it to the peer.
    view->getPeer()->handleUserClosingWindow();
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(a.allTrue);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(databaseWindows(), 0);
    // Hidden, not deleted: shown again for the same graph, still with the first callback.
    first->showDbWindow(&recordClose, &b, false);
    EXPECT_EQ(ApiDbView::current(), view);
    EXPECT_EQ(databaseWindows(), 1);
    ApiRootNodeGraph::closeDbWindow(false);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 0);
}

TEST_F(DbWindowTest, AnotherGraphClosesTheOpenWindowAndReplacesItsCallback) {
    Closes a, b;
    first->showDbWindow(&recordClose, &a, false);
    second->showDbWindow(&recordClose, &b, false);
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(a.allTrue);
    EXPECT_EQ(databaseWindows(), 1);
    ApiRootNodeGraph::closeDbWindow(true);
    EXPECT_EQ(ApiDbView::current(), nullptr);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    // Deleted: the same graph gets a new window with the callback given now.
    Closes c;
    second->showDbWindow(&recordClose, &c, false);
    ApiRootNodeGraph::closeDbWindow(false);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(b.count, 1);
}

TEST_F(DbWindowTest, AReopenedWindowIsWhereTheLastOneWasClosed) {
    first->showDbWindow(nullptr, nullptr, false);
    ApiDbView* view = ApiDbView::current();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runLoopUntil([&] { return view->isShowing(); }));
    view->setBounds(120, 90, 420, 640);
    // Escape acts as the close button.
    EXPECT_TRUE(static_cast<juce::Component*>(view)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(view->isVisible());
    const juce::String closedAt = ApiDbView::savedPosition();
    EXPECT_TRUE(closedAt.startsWith("120 90 420 640")) << closedAt;
    second->showDbWindow(nullptr, nullptr, false);
    ASSERT_NE(ApiDbView::current(), nullptr);
    EXPECT_EQ(ApiDbView::current()->getBounds(), juce::Rectangle<int>(120, 90, 420, 640));
}

TEST_F(DbWindowTest, AWorkerThreadsCallsRunOnTheMessageThread) {
    Closes a;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        first->showDbWindow(&recordClose, &a, false);
        ApiRootNodeGraph::closeDbWindow(true);
        done = true;
    });
    EXPECT_TRUE(runLoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(ApiDbView::current(), nullptr);
    // Nothing there: nothing happens.
    ApiRootNodeGraph::closeDbWindow(true);
}

}  // namespace
}  // namespace apiwindowtest
