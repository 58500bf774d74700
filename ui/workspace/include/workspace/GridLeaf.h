// A cell of the docking tree holding one work pane, which it owns unless it has let go of it.
#pragma once

#include "workspace/GridBase.h"

namespace Veltra {

class LayoutReadBudget;
class WorkspaceGridLayout;

class GridLeaf : public GridBase {
public:
    // Takes ownership of the pane.
    GridLeaf(WorkspaceGridLayout* layout, WorkPaneComponent* pane);
    ~GridLeaf() override;

    bool holdsPane(const WorkPaneComponent* pane) const override { return pane_ != nullptr && pane == pane_; }
    void setBounds(juce::Rectangle<int> bounds) override;
    bool removeChild(GridLeaf* leaf, bool deletePane) override;
    void splitPane(WorkPaneComponent*, WorkPaneComponent*, bool, bool) override {}
    RefPtr<GridLeaf> findLeaf(const WorkPaneComponent* pane) override;
    void findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const override;
    int countPanes() const override { return 1; }
    void collectModules(std::vector<WorkPaneModule*>& modules) const override;
    // The leaf's entry of the layout file: gridType 1 and the pane's workPane.
    boost::property_tree::ptree serialize() const override;
    // A leaf of the layout around the pane read from the entry; null after one logged line.
    static RefPtr<GridLeaf> read(WorkspaceGridLayout* layout, const boost::property_tree::ptree& element,
                                 LayoutReadBudget& budget);

    WorkPaneComponent* pane() const { return pane_; }
    WorkspaceGridLayout* layout() const { return layout_; }
    void setLayout(WorkspaceGridLayout* layout) { layout_ = layout; }
    // Gives up ownership of the pane and returns it.
    WorkPaneComponent* releasePane();

private:
    WorkspaceGridLayout* layout_;
    WorkPaneComponent* pane_;
};

}  // namespace Veltra
