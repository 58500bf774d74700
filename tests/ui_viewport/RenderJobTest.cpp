// The render job dialog on a test graph that answers the frame's status a message later: the frame loop's
// indices, texts and progress, skipped frames, the two errors, an empty range, the folder check, the frame
// range rule, Cancel, and closing the dialog in the middle of a job.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDoubles.h"
#include "ServiceDoubles.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "widgets/NumericBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderJobComponent.h"

namespace {

using namespace Veltra;
using Job = RenderJobComponent;

// Answers each RENDER command with the next scripted status, one message later, as a graph's script does
// from its render events; records the actions, the frame indices and what the dialog showed meanwhile.
class AnsweringJobGraph : public RenderJobGraph {
public:
    AnsweringJobGraph(NodeItemOwner* owner, int32_t totalFrames) : RenderJobGraph(owner, "Job", {0, 0}) {
        setAttributeValue(A_TOTAL_FRAMES, totalFrames);
    }
    bool onEvaluate() override {
        const int32_t action = getAttributeValue<int32_t>(A_ACTION);
        // The graph's own answer (a status set while rendering) is no command.
        if (action == Job::RENDER && getAttributeValue<int32_t>(A_STATUS) != Job::STATUS_NONE) return true;
        actions.push_back(action);
        if (action == Job::RENDER) {
            indices.push_back(getAttributeValue<int32_t>(A_INDEX));
            if (dialog != nullptr) {
                texts.push_back(dialog->statusText().toStdString());
                progress.push_back(dialog->progress());
            }
            const int32_t status = answers.empty() ? static_cast<int32_t>(Job::COMPLETED) : answers.front();
            if (!answers.empty()) answers.pop_front();
            held.push_back(status);
            if (!holding) release();
        }
        return true;
    }

    // Posts the held answers.
    void release() {
        for (int32_t status : held)
            juce::MessageManager::callAsync([this, status] {
                setAttributeValue(A_STATUS, status);
                evaluate(false, true);
            });
        held.clear();
    }

    bool holding = false;
    std::vector<int32_t> held;
    Job* dialog = nullptr;
    std::deque<int32_t> answers;
    std::vector<int32_t> actions, indices;
    std::vector<std::string> texts;
    std::vector<double> progress;
};

// A root graph that takes in items made outside its factory.
class AdoptingRoot : public RootNodeGraph {
public:
    using RootNodeGraph::RootNodeGraph;
    using NodeGraph::insertItem;
};

class RenderJobTest : public testsupport::GuiTest {
protected:
    void TearDown() override {
        GuiTest::TearDown();
        dialog.reset();
        backdrop.reset();
    }
    AnsweringJobGraph& makeGraph(int32_t total) {
        auto* graph = new AnsweringJobGraph(&root, total);
        root.insertItem(graph);
        return *graph;
    }
    void open(AnsweringJobGraph& graph, bool inWindow = true) {
        dialog = std::make_unique<Job>(&graph);
        graph.dialog = dialog.get();
        if (!inWindow) return;
        backdrop = std::make_unique<workspace_test::Backdrop>(*dialog);
        show(*backdrop, backdrop->getWidth(), backdrop->getHeight());
    }
    void runUntilIdle() {
        testsupport::runMessageLoopUntil([this] { return !dialog->isRunning(); });
        workspace_test::drainMessages();
    }
    void startJob() { click(dialog->startButton(), 10, 8); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    AdoptingRoot root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    std::unique_ptr<workspace_test::Backdrop> backdrop;
    std::unique_ptr<Job> dialog;
};

TEST_F(RenderJobTest, RendersTheChosenFramesInOrder) {
    AnsweringJobGraph& graph = makeGraph(10);
    open(graph);
    EXPECT_EQ(dialog->totalLabel().getText(), "10");
    dialog->startBox().setValue(3, false);
    dialog->endBox().setValue(5, false);
    graph.holding = true;
    startJob();
    EXPECT_TRUE(dialog->cancelButton().isVisible());
    EXPECT_FALSE(dialog->closeButton().isVisible());
    EXPECT_FALSE(dialog->startButton().isEnabled());
    screenshot("running");
    graph.holding = false;
    graph.release();
    runUntilIdle();
    EXPECT_EQ(graph.indices, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(graph.texts, (std::vector<std::string>{"Rendering frame 3 / 5 in Job ", "Rendering frame 4 / 5 in Job ",
                                                     "Rendering frame 5 / 5 in Job "}));
    ASSERT_EQ(graph.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(graph.progress[0], 0.0);
    EXPECT_DOUBLE_EQ(graph.progress[1], 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(graph.progress[2], 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(dialog->progress(), 1.0);
    EXPECT_EQ(dialog->statusText(), "Finished Rendering");
    EXPECT_EQ(graph.actions.front(), Job::START_ITERATION);
    EXPECT_EQ(graph.actions.back(), Job::FINISH_ITERATION);
    EXPECT_EQ(changes.observedEventMask(&graph, dialog.get()), uint32_t(ITEM_DELETE)) << "only the graph's deletion";
    EXPECT_TRUE(dialog->closeButton().isVisible());
    EXPECT_TRUE(dialog->startButton().isEnabled());
    screenshot("finished");
}

TEST_F(RenderJobTest, StatusesEndTheLoopAsTheyShould) {
    struct Case {
        std::deque<int32_t> answers;
        std::vector<int32_t> indices;
        const char* text;
    };
    const Case cases[] = {
        {{Job::SKIPPED, Job::COMPLETED}, {0, 1}, "Finished Rendering"},
        {{Job::COMPLETED, Job::RENDER_ERROR}, {0, 1}, "Failed to render"},
        {{Job::SAVE_ERROR}, {0}, "Failed to export files"},
    };
    for (const Case& c : cases) {
        AnsweringJobGraph& graph = makeGraph(2);
        graph.answers = c.answers;
        open(graph, false);
        dialog->buttonClicked(&dialog->startButton());
        runUntilIdle();
        EXPECT_EQ(graph.indices, c.indices) << c.text;
        EXPECT_EQ(dialog->statusText(), c.text);
        EXPECT_EQ(graph.actions.back(), Job::FINISH_ITERATION) << c.text;
    }
}

TEST_F(RenderJobTest, NoFramesDisablesTheBoxesAndOnlyWritesTheFolder) {
    AnsweringJobGraph& graph = makeGraph(0);
    open(graph);
    EXPECT_FALSE(dialog->startBox().isEnabled());
    EXPECT_FALSE(dialog->endBox().isEnabled());
    EXPECT_EQ(dialog->endBox().getValue(), 0.0);
    testsupport::TempDir folder;
    dialog->folderEditor().setText(folder.str());
    startJob();
    EXPECT_EQ(dialog->statusText(), "completed");
    EXPECT_TRUE(graph.actions.empty());
    EXPECT_EQ(graph.getAttributeValue<std::string>(A_OUTPUT_DIRECTORY), folder.str());
    EXPECT_EQ(changes.observedEventMask(&graph, dialog.get()), uint32_t(ITEM_DELETE));
}

TEST_F(RenderJobTest, ARelativeFolderIsRefused) {
    AnsweringJobGraph& graph = makeGraph(3);
    open(graph);
    dialog->folderEditor().setText("renders/out");
    testsupport::LogCapture log;
    startJob();
    EXPECT_EQ(dialog->statusText(), "Output folder either does not exist or locked");
    EXPECT_TRUE(log.contains("FileName::existsAsDirectory() can be called only on absolute file names"));
    EXPECT_TRUE(graph.actions.empty());
    EXPECT_EQ(graph.getAttributeValue<std::string>(A_OUTPUT_DIRECTORY), "");
    EXPECT_FALSE(dialog->isRunning());
}

TEST_F(RenderJobTest, TheStartFrameStaysAtMostTheEndFrame) {
    AnsweringJobGraph& graph = makeGraph(10);
    open(graph);
    dialog->endBox().setValue(4, false);
    NumericBox& startBox = dialog->startBox();
    click(startBox, startBox.getWidth() / 2.0f, startBox.getHeight() / 2.0f);
    ASSERT_TRUE(startBox.isBeingEdited());
    if (juce::TextEditor* editor = startBox.getCurrentTextEditor()) editor->selectAll();
    key(juce::KeyPress('7', 0, '7'));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(startBox.getValue(), 4.0);
    EXPECT_EQ(dialog->endBox().getValue(), 4.0);
}

TEST_F(RenderJobTest, CancelSaysSoAndTellsTheGraph) {
    AnsweringJobGraph& graph = makeGraph(5);
    graph.holding = true;
    open(graph);
    startJob();
    ASSERT_TRUE(dialog->isRunning());
    click(dialog->cancelButton(), 10, 8);
    graph.release();
    EXPECT_EQ(dialog->statusText(), "Cancelled");
    EXPECT_EQ(graph.actions.back(), Job::FINISH_ITERATION);
    EXPECT_TRUE(dialog->startButton().isEnabled());
    const size_t rendered = graph.indices.size();
    workspace_test::drainMessages();  // the pending answer arrives and is ignored
    EXPECT_EQ(graph.indices.size(), rendered);
}

TEST_F(RenderJobTest, ClosingMidJobFinishesIt) {
    AnsweringJobGraph& graph = makeGraph(5);
    graph.holding = true;
    open(graph);
    startJob();
    ASSERT_TRUE(dialog->isRunning());
    graph.dialog = nullptr;
    const Job* closed = dialog.get();
    dialog.reset();
    EXPECT_EQ(graph.actions.back(), Job::FINISH_ITERATION);
    EXPECT_FALSE(changes.isObserving(const_cast<Job*>(closed)));
    workspace_test::drainMessages();
}

// Idle, refusing a folder, in the middle of a long job and after a failed export, no label, button or status
// text of the dialog is cut.
TEST_F(RenderJobTest, NoStateOfTheDialogCutsAText) {
    AnsweringJobGraph& graph = makeGraph(1000);
    open(graph);
    EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "") << "idle";
    screenshot("idle");

    dialog->folderEditor().setText("renders/out");
    {
        testsupport::LogCapture log;
        dialog->buttonClicked(&dialog->startButton());
    }
    ASSERT_EQ(dialog->statusText(), "Output folder either does not exist or locked");
    EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "") << "refused folder";
    screenshot("refused-folder");

    dialog->folderEditor().setText({});
    dialog->startBox().setValue(999, false);
    graph.answers = {Job::COMPLETED, Job::SAVE_ERROR};
    graph.holding = true;
    dialog->buttonClicked(&dialog->startButton());
    ASSERT_EQ(dialog->statusText(), "Rendering frame 999 / 1000 in Job ");
    EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "") << "running";
    screenshot("running");

    graph.holding = false;
    graph.release();
    runUntilIdle();
    ASSERT_EQ(dialog->statusText(), "Failed to export files");
    EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "") << "failed";
}

TEST_F(RenderJobTest, TheWindowIsAResizableModalDialogThatEscapeCloses) {
    AnsweringJobGraph& graph = makeGraph(3);
    juce::Component::SafePointer<Job> shown(Job::showWindow(&graph));
    ASSERT_NE(shown.getComponent(), nullptr);
    auto* window = shown->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Render job");
    EXPECT_TRUE(window->isCurrentlyModal());
    EXPECT_TRUE(window->isResizable());
    EXPECT_EQ(window->getConstrainer()->getMinimumWidth(), window->getWidth());
    EXPECT_EQ(window->getConstrainer()->getMinimumHeight(), window->getHeight());
    testsupport::runMessageLoopUntil([window] { return window->hasKeyboardFocus(true); });
    typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
    testsupport::runMessageLoopUntil([&shown] { return shown.getComponent() == nullptr; });
    EXPECT_EQ(shown.getComponent(), nullptr);
    workspace_test::drainMessages();
}

// Deleting the graph, idle or in the middle of a job, closes the dialog; the dialog never reads the deleted
// graph again, also not while it closes.
TEST_F(RenderJobTest, DeletingTheGraphClosesTheDialog) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "idle");
        AnsweringJobGraph& graph = makeGraph(4);
        graph.holding = true;
        juce::Component::SafePointer<Job> shown(Job::showWindow(&graph));
        ASSERT_NE(shown.getComponent(), nullptr);
        if (running) {
            click(shown->startButton(), 10, 8);
            ASSERT_TRUE(shown->isRunning());
        }
        root.deleteItem(&graph, false);
        EXPECT_FALSE(shown->isRunning());
        EXPECT_FALSE(changes.isObserving(shown.getComponent()));
        testsupport::runMessageLoopUntil([&shown] { return shown.getComponent() == nullptr; });
        EXPECT_EQ(shown.getComponent(), nullptr);
        workspace_test::drainMessages();
    }
}

}  // namespace
