// The "Nodegraph editor" work pane (module 77): node graphs as tabs, one canvas per open graph, the first tab
// for the project's root graph. Closes the tab of a deleted graph, retitles the tab of a renamed one, routes the
// graph-editing shortcuts and keeps the toolbar's view toggles in step with the project settings.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"
#include "workspace/WorkPaneModule.h"

namespace Veltra {

class NodeGraph;
class NodeGraphEditorPanel;
class NodeItem;

class NodeGraphEditor : public WorkPaneModule, public MessageThreadNodeItemObserver, public juce::ChangeListener {
public:
    static constexpr int32_t kModuleId = 77;
    static constexpr int kTabBarDepth = 22;

    // The pane with one tab for the current project's root graph (none without a project).
    explicit NodeGraphEditor(const VeltraModuleInfo& info);
    ~NodeGraphEditor() override;

    // Makes the graph's tab current, adding a closable tab with a new canvas when none shows it.
    void openGraphTab(NodeGraph* graph);
    void openGraphTabAndSelect(NodeGraph* graph, NodeItem* item);
    // The current canvas fits every item; nothing without one.
    void fitView();
    // Lays out the current canvas's graph (and with recursive every nested inspectable graph first), then fits.
    void rearrangeAndFit(bool recursive);
    // Closes every tab and opens one for the root graph, as the first tab of a new pane.
    void resetTabs(NodeGraph* root);

    // The canvas of the current tab, of a tab; null when there is none.
    NodeGraphEditorPanel* currentPanel() const;
    NodeGraphEditorPanel* panelAt(int index) const;
    juce::TabbedComponent& getTabs() { return tabs; }

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void getCommandIds(juce::Array<int>& ids) override;
    void getDefaultToolbarItemIds(juce::Array<int>& ids) override;
    void updateToolbarState() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    int findTab(const NodeGraph* graph) const;
    void addGraphTab(NodeGraph* graph, const juce::String& title);
    void observe(NodeGraph* graph);

    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
};

// The current canvas of the first graph editor pane of the main window's workspace; null when there is no window,
// no such pane or no current tab.
NodeGraphEditorPanel* findActiveNodeGraphEditorPanel();

}  // namespace Veltra
