// The node graph window's construction, its state text and its close button.
#include "ApiNodeGraphView.h"

#include "ApiNodeGraphWindowState.h"
#include "ApiWindowColours.h"
#include "foundation/Log.h"
#include "grapheditor/NodeGraphEditor.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/SplitPaneComponent.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

namespace {

// The editor's "Recenter view".
constexpr int32_t kRecenterViewCommandId = 62;

// Builds a window around two panes in a split pane and turns its bounds and split position into
// text and back. Closing stores that text in a function-local static and hides the window, so the
// text outlives the window and stateAtLastClose can return it afterwards. serialize gathers the
// values, stateText makes them text, and restoreState reads them again.
std::string& lastClosedViewState() {
    static std::string state;
    return state;
}

}  // namespace

ApiNodeGraphView::ApiNodeGraphView(const juce::String& graphName, NodeGraph* graph)
    : juce::DocumentWindow("NodeGraph '" + graphName + "'", apiwindows::windowBackground(),
                           juce::DocumentWindow::allButtons, false) {
    AppLookAndFeel::prepareWindow(*this, true);
    editorPane_ = std::make_unique<WorkPaneComponent>(nullptr, kNodeGraphEditorPaneId, kToolbarLeft);
    inspectorPane_ = std::make_unique<WorkPaneComponent>(nullptr, kNodeInspectorPaneId, kToolbarLeft);
    // The split pane gets raw pointers; the window's own members keep the panes alive.
    splitPane_ = std::make_unique<SplitPaneComponent>(true, editorPane_.get(), inspectorPane_.get(), kSplitPosition);
    setContentNonOwned(splitPane_.get(), false);
    if (graph != nullptr)
        if (NodeGraphEditor* graphEditor = editor()) graphEditor->resetTabs(graph);
    centreWithSize(kWidth, kHeight);
    // On the desktop once it has its size, so that the window manager sees the size it opens at.
    addToDesktop();
    // Comes after the tabs are set and the window has its size.
    if (NodeGraphEditor* graphEditor = editor()) graphEditor->executeCommand(kRecenterViewCommandId);
    toFront(true);
}

ApiNodeGraphView::~ApiNodeGraphView() {
    // The content is not owned by the window, so it is detached before it is deleted; the split
    // pane then goes before the two panes it was given.
    clearContentComponent();
    splitPane_.reset();
    inspectorPane_.reset();
    editorPane_.reset();
}

// Null also when the pane's module is of another type, hence the constructor's checks.
NodeGraphEditor* ApiNodeGraphView::editor() const { return dynamic_cast<NodeGraphEditor*>(editorPane_->module()); }

void ApiNodeGraphView::closeButtonPressed() {
    lastClosedViewState() = stateText();
    setVisible(false);
}

boost::property_tree::ptree ApiNodeGraphView::serialize() const {
    // The toolkit's window-state getter is not const, though it changes nothing the window shows.
    auto& window = const_cast<ApiNodeGraphView&>(*this);
    return nodeGraphWindowStateTree({window.getWindowStateAsString().toStdString(), splitPane_->splitPosition()});
}

std::string ApiNodeGraphView::stateText() const { return nodeGraphWindowStateText(serialize()); }

bool ApiNodeGraphView::restoreState(const std::string& text) {
    const std::optional<NodeGraphWindowState> state = readNodeGraphWindowState(text);
    if (!state) return false;
    if (!restoreWindowStateFromString(juce::String::fromUTF8(state->windowState.c_str()))) {
        logError("failed to restore the window state");
        return false;
    }
    // Reached only once the bounds were restored, so text that fails to parse or is refused leaves
    // the split position as it was.
    splitPane_->setSplitPosition(state->splitPosition);
    return true;
}

const std::string& ApiNodeGraphView::stateAtLastClose() { return lastClosedViewState(); }

}  // namespace Veltra
