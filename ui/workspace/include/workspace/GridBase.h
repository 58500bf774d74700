// A node of a docking layout's tree: a leaf holding one pane or an inner grid of cells side by side or stacked.
// The tree is no component: a layout pass over it places the panes and spacers, which are the layout's children.
#pragma once

#include <cstdint>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "workspace/PropertyTreeSerializable.h"

namespace Veltra {

class GridLeaf;
class WorkPaneComponent;
class WorkPaneModule;

class GridBase : public RefCounter, public PropertyTreeSerializable {
public:
    ~GridBase() override = default;

    // True for the leaf of the pane itself (a grid answers false).
    virtual bool holdsPane(const WorkPaneComponent* pane) const = 0;
    // Places the node's panes and spacers in the rectangle (layout coordinates).
    virtual void setBounds(juce::Rectangle<int> bounds) = 0;
    // Takes the leaf out of the subtree; true when it was found. Without deletePane the leaf lets go of its pane.
    virtual bool removeChild(GridLeaf* leaf, bool deletePane) = 0;
    // Puts the new pane beside the pane (below or above it when vertical, right or left otherwise; after: right
    // or below).
    virtual void splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical, bool after) = 0;
    virtual RefPtr<GridLeaf> findLeaf(const WorkPaneComponent* pane) = 0;
    // Appends the modules of the id, depth first with children in order.
    virtual void findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const = 0;
    virtual int countPanes() const = 0;
    // Appends every pane's module in tree order.
    virtual void collectModules(std::vector<WorkPaneModule*>& modules) const = 0;
};

}  // namespace Veltra
