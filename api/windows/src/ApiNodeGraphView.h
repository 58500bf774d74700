// The exported API's node graph window: the node graph editor pane (module 77) beside the node inspector pane
// (module 78) in a split pane at 0.7, titled "NodeGraph '<name>'", centred at 1280 x 800 when made. Its state
// is the XML text of ApiNodeGraphWindowState.h. The close button hides it, which ends its modal loop, and keeps
// its state for the next window opened without one. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/PropertyTreeSerializable.h"

namespace Veltra {

class NodeGraph;
class NodeGraphEditor;
class SplitPaneComponent;
class WorkPaneComponent;

class ApiNodeGraphView : public juce::DocumentWindow, public PropertyTreeSerializable {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    static constexpr float kSplitPosition = 0.7f;

    // A window on the desktop for the graph (the editor shows it alone; a null graph shows none), in front.
    ApiNodeGraphView(const juce::String& graphName, NodeGraph* graph);
    ~ApiNodeGraphView() override;

    // Keeps the state (stateAtLastClose) and hides the window.
    void closeButtonPressed() override;
    // "state" with the toolkit's window state and the split position.
    boost::property_tree::ptree serialize() const override;
    // The same as XML text.
    std::string stateText() const;
    // Puts the bounds and the split position of a state text back; false after logging what failed (the parse,
    // a missing key, or "failed to restore the window state" when the toolkit refuses the window state).
    bool restoreState(const std::string& text);

    WorkPaneComponent& editorPane() const { return *editorPane_; }
    WorkPaneComponent& inspectorPane() const { return *inspectorPane_; }
    SplitPaneComponent& splitPane() const { return *splitPane_; }
    // The editor pane's module; null when the pane could not be made.
    NodeGraphEditor* editor() const;

    // The state of the last window closed by its close button; empty before.
    static const std::string& stateAtLastClose();

private:
    // Deleted in the reverse order: the split pane (the window's content, not owned by it) first.
    std::unique_ptr<WorkPaneComponent> editorPane_;
    std::unique_ptr<WorkPaneComponent> inspectorPane_;
    std::unique_ptr<SplitPaneComponent> splitPane_;
};

// The open node graph window; null when none is open. The window itself is for the message thread only.
ApiNodeGraphView* currentApiNodeGraphView();

}  // namespace Veltra
