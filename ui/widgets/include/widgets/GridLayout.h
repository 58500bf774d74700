// The nested grid layout of panels and dialogs: columns and rows that take their preferred sizes from the
// components placed in them, cells that components may span, nested grids with margins and spacings of their own,
// and spare space shared by elasticity when the owner grows. The grid draws nothing and owns no component.
//
// Set-up: startSetup, place with add / addEmpty / addSpan / nested grids, set start sizes and elasticities,
// endSetup; size the owner to width() x height(). The owner's resized() then calls update(). Adjacent columns
// are twice the column spacing apart, adjacent rows twice the row spacing. A grid has at most kMaxLines columns
// and kMaxLines rows: a call naming a cell beyond them is logged and changes nothing. Message thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace juce {
class Component;
}

namespace Veltra {

class GridLayout {
public:
    // A column or a row: its preferred size, its share of spare space, and its pixels from the last layout.
    struct Line {
        int size = 0;
        float elasticity = 1.0f;
        int start = 0;
        int end = 0;
    };

    // A component over a rectangle of cells (col0 <= col1, row0 <= row1).
    struct Item {
        uint32_t col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        juce::Component* component = nullptr;
    };

    // One level of the grid; a nested grid occupies the cells col0..col1 x row0..row1 of its parent.
    struct Grid {
        uint32_t col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        int marginX = 0, marginY = 0;
        int colSpacing = 0, rowSpacing = 0;
        int width = 0, height = 0;
        std::vector<Line> columns;
        std::vector<Line> rows;
        std::vector<Item> items;
        std::vector<std::unique_ptr<Grid>> nested;
    };

    // The most columns, and the most rows, one grid may have; cell indices run from 0 to kMaxLines - 1.
    static constexpr uint32_t kMaxLines = 10000;
    static bool isCellIndex(uint32_t index) { return index < kMaxLines; }

    explicit GridLayout(juce::Component& owner);
    ~GridLayout();
    GridLayout(const GridLayout&) = delete;
    GridLayout& operator=(const GridLayout&) = delete;

    // Opens the set-up of the root grid; negative values take the look-and-feel's margin and spacings.
    void startSetup(int borderX, int borderY, int paddingX, int paddingY);
    void add(juce::Component& component, uint32_t cellX, uint32_t cellY);
    void addEmpty(uint32_t cellX, uint32_t cellY);
    // Reversed corners are swapped.
    void addSpan(juce::Component& component, uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX,
                 uint32_t maxCellY);
    void setStartSize(uint32_t colIx, uint32_t rowIx, int width, int height);
    void setRowElasticity(uint32_t rowIx, float elasticity);
    void setColElasticity(uint32_t colIx, float elasticity);
    void setElasticityForAllRows(float elasticity);
    void setElasticityForAllCols(float elasticity);
    void startNestedGrid(uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX, uint32_t maxCellY, int borderX,
                         int borderY, int paddingX, int paddingY);
    void endNestedGrid();
    // Closes every open grid, computes the preferred sizes and places the components at them.
    void endSetup();

    // Lays the grid out to the owner's current size; does nothing when that is the grid's size already.
    void update();

    int width() const { return root_.width; }
    int height() const { return root_.height; }
    int numCols() const { return static_cast<int>(root_.columns.size()); }
    int numRows() const { return static_cast<int>(root_.rows.size()); }
    bool isInSetup() const { return !setupStack_.empty(); }

private:
    // The grid on top of the set-up stack, or null (logged) outside the set-up.
    Grid* openGrid();
    // The open grid when both indices name cells within the bound, else null (logged).
    Grid* openGridFor(uint32_t col, uint32_t row);

    juce::Component& owner_;
    Grid root_;
    std::vector<Grid*> setupStack_;
};

}  // namespace Veltra
