// The scriptable group: lays its children out in a fixed grid of rows and columns, one child per cell in row
// order, each cell as large as its child with the cell padding and the child's "x" and "y" as offsets, columns
// and rows as wide and high as their largest cell, with an optional titled border and debug outlines. The
// group takes the size of its content. Its cells are rebuilt by every update; the children are not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaComponentContainer.h"
#include "lua/gui/LuaGroupProperties.h"

namespace Veltra {

class LuaGroup : public LuaComponentContainer, public juce::Component {
public:
    // One cell of the grid: holds the widget of one child, not owned.
    class GridCell : public juce::Component {
    public:
        GridCell();
        ~GridCell() override;

        // The component's widget becomes the cell's visible child at (h + "x", v + "y"), sized "width" by
        // "height"; the cell is sized ("x" + 2h + "width") by ("y" + 2v + "height"). Negative sizes count as 0.
        void setComponent(LuaComponent& component, int horizontalPadding, int verticalPadding);
        juce::Component* child() const { return child_.getComponent(); }

        // With centre on, the child is centred in the cell whenever the cell is resized.
        bool centre = false;
        // With debug on, the cell paints a green outline and a faint green fill.
        bool debug = false;

        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Component::SafePointer<juce::Component> child_;
    };

    explicit LuaGroup(LuaEnvironment* environment);
    ~LuaGroup() override;

    using LuaComponent::properties;

    // Collects the children, checks that rows x cols matches them ("#cells(%d) doesn't match #children(%d)"
    // otherwise, keeping the old cells), rebuilds the cells, shows or hides the outline, places the children
    // and lays them out.
    bool update() override;
    void layout() override;
    void paint(juce::Graphics& g) override;

    // Puts the component into a cell with the padding of "padding"; a cell outside the grid or one that has a
    // child already is logged and left alone.
    void placeChild(LuaComponent& component, int row, int col);
    // Per column the largest cell width, per row the largest cell height.
    std::vector<int> columnWidths() const;
    std::vector<int> rowHeights() const;

    // "rows" and "cols" with negative values taken as 0, and the two flags.
    int rows() const;
    int cols() const;
    bool debug() const;
    bool centre() const;

    juce::GroupComponent& outline() { return *outline_; }
    const std::vector<std::unique_ptr<GridCell>>& cells() const { return cells_; }

private:
    GridCell& cell(int row, int col) const {
        return *cells_[static_cast<size_t>(row) * static_cast<size_t>(cellCols_) + static_cast<size_t>(col)];
    }

    // The cells in row order, and the grid they were made for.
    std::vector<std::unique_ptr<GridCell>> cells_;
    int cellRows_ = 0;
    int cellCols_ = 0;
    std::unique_ptr<juce::GroupComponent> outline_;
};

}  // namespace Veltra
