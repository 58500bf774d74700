// An inner cell of the docking tree: children side by side (horizontal) or stacked, each with a relative size
// (together 1), a spacer between each two neighbours, and the surgery of splits, removals and unwrapping.
#pragma once

#include <array>
#include <vector>

#include "workspace/DropZone.h"
#include "workspace/GridBase.h"
#include "workspace/GridSpacer.h"

namespace Veltra {

class LayoutReadBudget;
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
    // The grid's entry of the layout file: gridType 3, isHorizontal, children (each relativeSize, childData).
    boost::property_tree::ptree serialize() const override;

    // A grid read from its layout file entry for the layout, at the nesting depth (1 for a tree's root); null
    // after one logged line when the entry is damaged or a bound of the budget is passed.
    static RefPtr<InternalGrid> read(WorkspaceGridLayout* layout, const boost::property_tree::ptree& element,
                                     LayoutReadBudget& budget, int depth = 1);
    // Reads the entries of "children" into this empty grid: sizes clamped to [0.001, 1] and normalised, entries
    // of gridType 2 skipped, grids read below unwrapped, spacers made; false after one logged line.
    bool readChildren(const boost::property_tree::ptree& children, LayoutReadBudget& budget, int depth = 1);

    // The drop zones of the subtree around the pane into the rectangle, with the four edge flags (orientation
    // plus 2 for the after side); true when the pane's leaf lies in the subtree.
    bool collectDropZones(const WorkPaneComponent* pane, juce::Rectangle<int> area, std::array<bool, 4>& flags,
                          std::vector<DropZone>& zones);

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
    // Appends a child without a spacer (the reader makes them at the end).
    void appendChild(RefPtr<GridBase> node, float size) { children_.push_back({std::move(node), size}); }

    std::vector<Child> children_;
    std::vector<RefPtr<GridSpacer>> spacers_;
    std::vector<int> pixelSizes_;
};

}  // namespace Veltra
