// The node graph window in a real desktop window on the project's scene: opened from a worker thread and closed
// from a third, its state text reopening it at the same bounds and split, a state without its window state, the
// place kept by the close button, a second open while one is open, the native handle and the project reset.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiDbView.h"
#include "ApiNodeGraphWindowState.h"
#include "ApiNodeGraphView.h"
#include "ApiWindowFixture.h"
#include "X11WindowCheck.h"
#include "grapheditor/NodeGraphEditor.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiProjectManager.h"
#include "workspace/SplitPaneComponent.h"
#include "workspace/WorkPaneComponent.h"

namespace apiwindowtest {
namespace {

using testsupport::LogCapture;

// Waits on this thread, up to ten seconds, until the condition holds.
template <typename Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asks once more after the loop, so a condition that came true during the last sleep still
    // counts. The condition is therefore evaluated again after it has held and must bear
    // repeating.
    return condition();
}

// Holds copies, not references into the view, because the tests compare the values after
// showWindow has returned and the window is closed.
struct Opened {
    juce::String title;
    juce::Rectangle<int> bounds;
    float split = 0;
};

// What the open window shows, read on the message thread.
Opened openedNow() {
    ApiNodeGraphView* view = currentApiNodeGraphView();
    // With no window open the result is an empty title, empty bounds and a split of 0, so a test
    // fails on its comparison and not on a null view.
    if (view == nullptr) return {};
    return {view->getName(), view->getBounds(), view->splitPane().splitPosition()};
}

// Runs the action on the message thread and waits for it (from another thread).
void onMessageThread(std::function<void()> action) {
    // The call blocks until the message thread has run the function, which is what keeps the
    // address of the local action valid. A lambda without captures is needed here, since a plain
    // function pointer is taken and the action has to travel through the void pointer.
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<std::function<void()>*>(data))();
            return nullptr;
        },
        &action);
}

class NodeGraphWindowTest : public ApiWindowTest {};

// Three threads take part: the opener blocks in showWindow, the closer inspects the window and
// closes it, and the test's own thread runs the message loop that both depend on.
TEST_F(NodeGraphWindowTest, AWorkerThreadsWindowShowsTheGraphUntilAThirdThreadClosesIt) {
    NodeGraph* inner = scene().createGraph(GT_STANDARD, 0, "inner", false, {0, 0});
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ApiNodeGraph::nativeWindowHandle(), nullptr);
    std::atomic<bool> returned{false};
    std::string result;
    std::thread opener([&] {
        // The result is stored before the flag is set, so whoever sees the flag as true also finds
        // the text complete.
        result = apiHandle(inner)->showWindow(false, nullptr);
        returned = true;
    });
    std::atomic<bool> handleWasX11{false}, stillWaiting{false};
    Opened opened;
    int editorId = 0, inspectorId = 0, tabs = 0;
    NodeGraph* shown = nullptr;
    std::thread closer([&] {
        // The native handle is the one sign of the window that is polled from this thread; the
        // view itself is touched only inside onMessageThread.
        if (!waitFor([] { return ApiNodeGraph::nativeWindowHandle() != nullptr; })) return;
        handleWasX11 = isX11Window(ApiNodeGraph::nativeWindowHandle());
        onMessageThread([&] {
            opened = openedNow();
            // The reference is good for the whole action, because closeWindow is called only after
            // onMessageThread has returned.
            ApiNodeGraphView& view = *currentApiNodeGraphView();
            editorId = view.editorPane().moduleId();
            inspectorId = view.inspectorPane().moduleId();
            if (NodeGraphEditor* editor = view.editor()) {
                tabs = editor->getTabs().getNumTabs();
                if (editor->currentPanel() != nullptr) shown = editor->currentPanel()->getGraph();
            }
            // This already runs on the message thread, so it has to turn the loop itself until the
            // window shows; a plain wait would block the very events it waits for. The screenshot
            // needs the window on screen.
            runLoopUntil([&] { return view.isShowing(); });
            screenshotOf(view);
        });
        // Must be read before closeWindow. Read afterwards, the flag could already be true and
        // would say nothing about whether showWindow had blocked until then.
        stillWaiting = !returned;
        ApiNodeGraph::closeWindow();
    });
    // The loop has to run before the joins: joining first would stop message handling while the
    // closer waits for its action to run on this thread.
    EXPECT_TRUE(runLoopUntil([&] { return returned.load(); }, 20000));
    opener.join();
    // The plain variables the two threads wrote, such as opened, tabs and result, are read only
    // after both joins, so they need no lock.
    closer.join();

    EXPECT_TRUE(handleWasX11);
    EXPECT_TRUE(stillWaiting) << "showWindow returned before closeWindow";
    EXPECT_EQ(opened.title, "NodeGraph 'inner'");
    EXPECT_EQ(editorId, 77);
    EXPECT_EQ(inspectorId, 78);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(shown, inner);
    EXPECT_NE(result.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos) << result;
    EXPECT_NE(result.find("<state>"), std::string::npos) << result;
    EXPECT_NE(result.find("<windowState>"), std::string::npos) << result;
    // The closing tag is left out of the search, so a split that layout moved slightly, such as
    // 0.7004, passes too.
    EXPECT_NE(result.find("<splitPosition>0.7"), std::string::npos) << result;
    EXPECT_EQ(ApiNodeGraph::nativeWindowHandle(), nullptr);
    EXPECT_EQ(currentApiNodeGraphView(), nullptr);
}

TEST_F(NodeGraphWindowTest, AStateTextReopensTheWindowAtItsBoundsAndSplit) {
    const std::string given =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<state><windowState>100 120 900 700</windowState><splitPosition>0.4</splitPosition></state>\n";
    Opened first;
    // The action is queued before showWindow is called, because that call keeps this thread until
    // the window closes. The window's own loop then runs the action, which must close the window
    // or the call would not return.
    whileOpen([&] {
        first = openedNow();
        ApiNodeGraph::closeWindow();
    });
    const std::string written = apiHandle(&scene())->showWindow(false, given.c_str());
    EXPECT_EQ(first.bounds, juce::Rectangle<int>(100, 120, 900, 700));
    EXPECT_FLOAT_EQ(first.split, 0.4f);

    // The text the window gave back puts it where it was when it closed.
    const std::optional<NodeGraphWindowState> closedAt = readNodeGraphWindowState(written);
    // The second round is compared with the bounds in the returned text and not with the ones
    // given first, as the window may have been moved or resized in between.
    ASSERT_TRUE(closedAt) << written;
    juce::StringArray numbers;
    // Drops the full-screen mark if there is one: "fs 10 20 300 400" becomes "10 20 300 400",
    // while "100 120 900 700" has no mark and is kept whole.
    numbers.addTokens(juce::String(closedAt->windowState).fromLastOccurrenceOf("fs ", false, false), " ", "");
    // More than four parts are accepted, since only the first four, x, y, width and height, are
    // used.
    ASSERT_GE(numbers.size(), 4) << written;
    Opened second;
    whileOpen([&] {
        second = openedNow();
        ApiNodeGraph::closeWindow();
    });
    apiHandle(&scene())->showWindow(false, written.c_str());
    EXPECT_EQ(second.bounds, juce::Rectangle<int>(numbers[0].getIntValue(), numbers[1].getIntValue(),
                                                  numbers[2].getIntValue(), numbers[3].getIntValue()));
    EXPECT_FLOAT_EQ(second.split, closedAt->splitPosition);
}

TEST_F(NodeGraphWindowTest, AStateWithoutItsWindowStateIsLoggedAndTheWindowOpensCentred) {
    LogCapture log;
    Opened opened;
    whileOpen([&] {
        opened = openedNow();
        ApiNodeGraph::closeWindow();
    });
    apiHandle(&scene())->showWindow(false, "<state><splitPosition>0.5</splitPosition></state>");
    const std::vector<std::string> lines = log.lines();
    const auto missing = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("did not find key 'windowState'") != std::string::npos;
    });
    ASSERT_NE(missing, lines.end());
    // The search starts at the line found before, so the general failure has to be logged no
    // earlier than the missing key that caused it.
    EXPECT_NE(std::find_if(missing, lines.end(),
                           [](const std::string& line) {
                               return line.find("failed to restore the window state") != std::string::npos;
                           }),
              lines.end());
    EXPECT_EQ(opened.bounds.getWidth(), ApiNodeGraphView::kWidth);
    EXPECT_EQ(opened.bounds.getHeight(), ApiNodeGraphView::kHeight);
    const juce::Point<int> centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    // One pixel of tolerance covers the rounding of a centre when a width or height is odd.
    EXPECT_LE(opened.bounds.getCentre().getDistanceFrom(centre), 1);
    // The 0.5 in the text is readable but is not expected here: a state that lacks one key is
    // dropped as a whole, and the default split applies.
    EXPECT_FLOAT_EQ(opened.split, ApiNodeGraphView::kSplitPosition);
}

TEST_F(NodeGraphWindowTest, AWindowClosedByItsCloseButtonGivesTheNextOneItsPlaceAndSplit) {
    whileOpen([] {
        ApiNodeGraphView* view = currentApiNodeGraphView();
        view->setBounds(60, 70, 1000, 600);
        view->splitPane().setSplitPosition(0.5f);
        // The close button of the native title bar, as the window manager reports it to the peer.
        view->getPeer()->handleUserClosingWindow();
    });
    // This call returns once the close button has ended the first window. Only then is the next
    // action queued; queued earlier, it could run in the first window's loop.
    apiHandle(&scene())->showWindow(false, nullptr);
    Opened next;
    whileOpen([&] {
        next = openedNow();
        ApiNodeGraph::closeWindow();
    });
    // No state text is passed, so the bounds and split can come only from what the previous window
    // left behind.
    apiHandle(&scene())->showWindow(false, nullptr);
    EXPECT_EQ(next.bounds, juce::Rectangle<int>(60, 70, 1000, 600));
    EXPECT_FLOAT_EQ(next.split, 0.5f);
}

TEST_F(NodeGraphWindowTest, ASecondOpenWhileOneIsOpenReturnsTheLastStateAtOnce) {
    whileOpen([] { ApiNodeGraph::closeWindow(); });
    // Opens and closes one window first, so that there is a last state for the call made during
    // the next one to return.
    const std::string previous = apiHandle(&scene())->showWindow(false, nullptr);
    std::string during;
    int windows = 0;
    whileOpen([&] {
        // This call is made from inside the open window's loop. If it blocked like the outer one,
        // the closeWindow below it would not be reached.
        during = apiHandle(&scene())->showWindow(false, nullptr);
        // Looks through the desktop's components, as the current view alone could not reveal a
        // second window.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<ApiNodeGraphView*>(juce::Desktop::getInstance().getComponent(i)) != nullptr) ++windows;
        ApiNodeGraph::closeWindow();
    });
    apiHandle(&scene())->showWindow(false, nullptr);
    EXPECT_EQ(during, previous);
    EXPECT_EQ(windows, 1);
    // Nothing open: nothing to close, no handle.
    ApiNodeGraph::closeWindow();
    EXPECT_EQ(ApiNodeGraph::nativeWindowHandle(), nullptr);
}

TEST_F(NodeGraphWindowTest, ANullGraphGivesAWindowOnTheNullGraph) {
    LogCapture log;
    Opened opened;
    whileOpen([&] {
        opened = openedNow();
        ApiNodeGraph::closeWindow();
    });
    // A null handle the compiler cannot see as a constant, as a plug-in's would be.
    ApiNodeGraph* none = nullptr;
    // The empty assembly statement claims to change the variable, so the optimiser has to forget
    // that it is null and make the call as written.
    asm("" : "+r"(none));
    none->showWindow(true, nullptr);
    EXPECT_TRUE(log.contains("Tried to access null node graph"));
    // Only the fixed parts of the title are compared, leaving the null graph's name open.
    EXPECT_TRUE(opened.title.startsWith("NodeGraph '") && opened.title.endsWith("'")) << opened.title;
}

void countClose(void* userData, bool closed) {
    if (closed) ++*static_cast<int*>(userData);
}

TEST_F(NodeGraphWindowTest, AProjectResetClosesTheNodeGraphWindowAndTheDatabaseWindow) {
    int closes = 0;
    bool reset = false;
    whileOpen([&] {
        apiHandle(&scene())->showDbWindow(&countClose, &closes, false);
        // Nothing in this action calls closeWindow, so the reset itself has to end the window's
        // loop for showWindow to return.
        reset = ApiProjectManager::resetProject();
    });
    apiHandle(manager.applicationProject()->rootGraph())->showWindow(false, nullptr);
    EXPECT_TRUE(reset);
    EXPECT_EQ(currentApiNodeGraphView(), nullptr);
    EXPECT_EQ(closes, 1);
    // The reset hides the database window but does not delete it, so the current view still exists
    // and is merely invisible.
    ASSERT_NE(ApiDbView::current(), nullptr);
    EXPECT_FALSE(ApiDbView::current()->isVisible());
}

}  // namespace
}  // namespace apiwindowtest
