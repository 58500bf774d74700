// A docking layout: work panes in a tree of grids with draggable spacers between neighbouring cells, one pane
// at a time shown maximised over the whole layout. The workspace's docked area is one, and so is the content of
// every undocked pane window. It is also the drag container of the pane drags inside it and the target of
// dropped panes.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "workspace/DropZone.h"
#include "workspace/GridBase.h"
#include "workspace/PropertyTreeSerializable.h"
#include "workspace/WorkspaceDragHighlight.h"

namespace Veltra {

class GridLeaf;
class LayoutReadBudget;
class ProjectWorkspaceComponent;

class WorkspaceGridLayout : public juce::Component,
                            public juce::DragAndDropTarget,
                            public juce::DragAndDropContainer,
                            public PropertyTreeSerializable {
public:
    // An empty tree until one is set.
    explicit WorkspaceGridLayout(ProjectWorkspaceComponent* workspace);
    // A horizontal root grid with the one pane (size 1, no spacer); the layout takes the pane's size.
    WorkspaceGridLayout(ProjectWorkspaceComponent* workspace, WorkPaneComponent* pane);
    ~WorkspaceGridLayout() override;

    // The four built-in panes: outliner, viewport over graph editor, inspector, at 0.14, 0.54 and 0.32.
    void buildDefaultLayout();
    // Reads a layoutGrid entry of the layout file as the tree: a root holding one grid gives way to it; false
    // (after one logged line, the previous tree kept) when the entry is damaged.
    bool readGridTree(const boost::property_tree::ptree& element, LayoutReadBudget& budget);
    bool readGridTree(const boost::property_tree::ptree& element);
    // Replaces the tree (the old one's panes are deleted) and lays out.
    void setRoot(RefPtr<GridBase> root);
    GridBase* root() const { return root_.get(); }

    void maximisePane(WorkPaneComponent* pane);
    void restorePane();
    bool hasMaximisedPane() const { return maximisedPane_ != nullptr; }
    WorkPaneComponent* maximisedPane() const { return maximisedPane_; }

    void splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical);
    void removePane(WorkPaneComponent* pane, bool deletePane);
    // A leaf not in the tree logs "tried to delete a pane which is not there" and changes nothing.
    void removeLeaf(GridLeaf* leaf, bool deletePane);
    void collectModules(std::vector<WorkPaneModule*>& modules) const;
    void findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const;
    int countPanes() const;

    ProjectWorkspaceComponent* workspace() const { return workspace_; }

    // Pane drags: the drop zones around the pane under the mouse, the highlight of the chosen one and the move
    // of the dropped pane into the tree. A layout with a maximised pane takes none.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

    boost::property_tree::ptree serialize() const override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The drag state of a pane drag over the layout: the pane whose zones were computed last, the zones, the
    // chosen one (zones.size() when none) and the highlight.
    WorkPaneComponent* dragTargetPane = nullptr;
    std::vector<DropZone> zones;
    size_t selectedZone = 0;
    std::unique_ptr<WorkspaceDragHighlight> dragHighlight;

private:
    void clearDragState();
    // The zones around the target pane, whole-layout zones first and the pane's own last, with their areas.
    void computeDropZones();
    void chooseZone(juce::Point<int> position);

    RefPtr<GridBase> root_;
    ProjectWorkspaceComponent* workspace_;
    WorkPaneComponent* maximisedPane_ = nullptr;
};

}  // namespace Veltra
