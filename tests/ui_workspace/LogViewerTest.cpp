// The log viewer pane: its registered descriptor and toolbar, following the end of the in-memory log, keeping
// the first visible line's text while lines arrive (also once the log drops its oldest), the clear that shows
// at the next timer tick, typed keys that change nothing, an undo history that stays empty, and the instance
// limit of one.
#include <string>

#include "WorkspaceFixture.h"
#include "foundation/Log.h"
#include "testsupport/LogCapture.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/LogComponent.h"

namespace workspacetest {
namespace {

class LogViewer : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        capture = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override {
        pane.reset();
        removeLogSink(&memoryLogSink);
        clearMemoryLog();
        capture.reset();
        WorkspaceTest::TearDown();
    }
    // A shown viewer on an in-memory log of the capacity holding the lines "line 0" and on.
    LogComponent& showViewer(int capacity, int lines) {
        startMemoryLog(static_cast<uint64_t>(capacity));
        logLines(0, lines);
        pane = std::make_unique<WorkPaneComponent>(nullptr, LogComponent::kModuleId, kToolbarTop);
        show(*pane, 600, 320);
        return *dynamic_cast<LogComponent*>(pane->module());
    }
    static void logLines(int first, int count) {
        for (int i = first; i < first + count; ++i) logFmt("line %d", i);
    }
    static std::string firstVisibleLine(LogComponent& viewer) {
        return viewer.document().getLine(viewer.editor().getFirstLineOnScreen()).trimEnd().toStdString();
    }
    static bool lastLineVisible(LogComponent& viewer) {
        juce::CodeEditorComponent& editor = viewer.editor();
        return editor.getFirstLineOnScreen() + editor.getNumLinesOnScreen() >= viewer.document().getNumLines() - 1;
    }

    std::unique_ptr<testsupport::LogCapture> capture;
    std::unique_ptr<WorkPaneComponent> pane;
};

TEST_F(LogViewer, IsARegisteredPaneWithTheLogCommandsOnItsToolbar) {
    const VeltraModuleInfo* info = ModuleRegistry::instance().findModuleInfo(102);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, &LogComponent::moduleDescriptor());
    EXPECT_EQ(info->type, ModuleType::WorkPane);
    EXPECT_EQ(info->name, "Log viewer");
    EXPECT_EQ(info->description, "Displays the VeltraRender log.");
    EXPECT_EQ(info->instanceLimit, 1);
    LogComponent& viewer = showViewer(100, 3);
    EXPECT_EQ(viewer.getName(), "Log component");
    EXPECT_EQ(pane->getName(), "Log viewer");
    std::vector<int> items;
    for (int i = 0; i < pane->toolbar()->getNumItems(); ++i) items.push_back(pane->toolbar()->getItemId(i));
    EXPECT_EQ(items, (std::vector<int>{110, 109, 108}));
    EXPECT_EQ(viewer.editor().getBounds(), viewer.getLocalBounds());
    EXPECT_EQ(viewer.document().getAllContent(), "line 0\nline 1\nline 2\n");

    // A second viewer is refused while one exists.
    EXPECT_FALSE(ModuleRegistry::instance().findCommandState(102));
    pane.reset();
    EXPECT_TRUE(ModuleRegistry::instance().findCommandState(102));
}

TEST_F(LogViewer, AtTheEndNewLinesScrollIntoView) {
    LogComponent& viewer = showViewer(500, 5);
    ASSERT_TRUE(lastLineVisible(viewer));
    logLines(5, 60);
    viewer.timerCallback();
    EXPECT_EQ(viewer.document().getNumLines(), 66);
    EXPECT_TRUE(lastLineVisible(viewer));
    EXPECT_EQ(viewer.editor().getCaretPos().getLineNumber(), 65);
    logLines(65, 40);
    viewer.timerCallback();
    EXPECT_TRUE(lastLineVisible(viewer));
    screenshot();
}

TEST_F(LogViewer, ScrolledUpTheFirstVisibleLineKeepsItsText) {
    struct Case {
        const char* name;
        int capacity;
    };
    LogComponent& viewer = showViewer(500, 0);
    // Room to grow, and a full log that drops its oldest lines.
    for (const Case& c : {Case{"growing", 500}, Case{"full", 80}}) {
        startMemoryLog(static_cast<uint64_t>(c.capacity));
        logLines(0, 80);
        viewer.timerCallback();
        viewer.editor().scrollToLine(40);
        ASSERT_EQ(firstVisibleLine(viewer), "line 40") << c.name;
        for (int round = 0; round < 3; ++round) {
            logLines(80 + 7 * round, 7);
            viewer.timerCallback();
            EXPECT_EQ(firstVisibleLine(viewer), "line 40") << c.name << " " << round;
        }
        EXPECT_FALSE(lastLineVisible(viewer)) << c.name;
    }
}

TEST_F(LogViewer, ClearShowsAtTheNextTickAndTheViewTakesNoEdits) {
    LogComponent& viewer = showViewer(100, 20);
    const juce::String text = viewer.document().getAllContent();
    // Typing into the viewer changes nothing.
    viewer.editor().grabKeyboardFocus();
    runLoopUntil([&] { return viewer.editor().hasKeyboardFocus(true); }, 2000);
    key(juce::KeyPress('x'));
    key(juce::KeyPress(juce::KeyPress::backspaceKey));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(viewer.document().getAllContent(), text);
    EXPECT_FALSE(viewer.document().getUndoManager().canUndo());

    clearMemoryLog();
    EXPECT_EQ(viewer.document().getAllContent(), text);  // not before the timer's tick
    ASSERT_TRUE(runLoopUntil([&] { return viewer.document().getAllContent().isEmpty(); }, 2000));
    logLines(20, 2);
    ASSERT_TRUE(runLoopUntil([&] { return viewer.document().getNumLines() == 3; }, 2000));
    EXPECT_FALSE(viewer.document().getUndoManager().canUndo());
}

}  // namespace
}  // namespace workspacetest
