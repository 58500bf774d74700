// An inner cell of the docking tree: children side by side (horizontal) or stacked, each with a relative size
// (together 1), a spacer between each two neighbours, and the surgery of splits, removals and unwrapping.
#pragma once

#include <vector>

#include "workspace/GridBase.h"
#include "workspace/GridSpacer.h"

namespace Veltra {

class WorkspaceGridLayout;

class InternalGrid : public GridBase {
public:
    struct Child {
        RefPtr<GridBase> node;
        float size = 0.0f;
    };

    InternalGrid(WorkspaceGridLayout* layout, bool isHorizontal);
    ~InternalGrid() override;

    bool holdsPane(const WorkPaneComponent*) const override { return false; }
    void setBounds(juce::Rectangle<int> bounds) override;
    bool removeChild(GridLeaf* leaf, bool deletePane) override;
    void splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical, bool after) override;
    RefPtr<GridLeaf> findLeaf(const WorkPaneComponent* pane) override;
    void findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const override;
    int countPanes() const override;
    void collectModules(std::vector<WorkPaneModule*>& modules) const override;
    // The grid's entry of the layout file, written by the layout file writer.
    boost::property_tree::ptree serialize() const override { return {}; }

    // Appends a child; a child after the first brings a spacer.
    void addChild(RefPtr<GridBase> node, float size);
    // Splits child i with a new leaf of the new pane (the arrangement rules above GridBase::splitPane).
    void splitChild(size_t index, WorkPaneComponent* newPane, bool vertical, bool after);
    // A new spacer for this grid, at once a visible child of the layout; placed by the next layout pass.
    void createSpacer();
    // Divides each relative size by their sum.
    void normaliseSizes();
    // After a removal below child i: a grid of one child gives way to it, and a grid of this grid's orientation
    // merges its children into this one, their sizes scaled by its share.
    void unwrapChildGridIfNeeded(size_t index);
    // Moves the boundary after the spacer by the delta, clamped so that a shrinking cell keeps 128 pixels.
    void moveSpacer(GridSpacer* spacer, int delta);

    const std::vector<Child>& children() const { return children_; }
    const std::vector<RefPtr<GridSpacer>>& spacers() const { return spacers_; }
    const std::vector<int>& pixelSizes() const { return pixelSizes_; }
    WorkspaceGridLayout* layout() const { return layout_; }

    const bool isHorizontal;

private:
    WorkspaceGridLayout* layout_;
    std::vector<Child> children_;
    std::vector<RefPtr<GridSpacer>> spacers_;
    std::vector<int> pixelSizes_;
};

}  // namespace Veltra
