// The grid layout: preferred sizes from what was placed, spans and nested grids, the sharing of spare space by
// elasticity and the positioning of the components.
#include "widgets/GridLayout.h"

#include <algorithm>
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

using Line = GridLayout::Line;
using Grid = GridLayout::Grid;

void growLines(std::vector<Line>& lines, uint32_t count) {
    if (lines.size() < count) lines.resize(count);
}

void growGrid(Grid& grid, uint32_t col1, uint32_t row1) {
    growLines(grid.columns, col1 + 1);
    growLines(grid.rows, row1 + 1);
}

// Negative values take the look-and-feel's defaults; it is asked only then.
void setMarginsAndSpacings(Grid& grid, int borderX, int borderY, int paddingX, int paddingY) {
    const auto orDefault = [](int value, int (AppLookAndFeel::*standard)() const) {
        return value < 0 ? (getAppLookAndFeel().*standard)() : value;
    };
    grid.marginX = orDefault(borderX, &AppLookAndFeel::getDefaultMargin);
    grid.marginY = orDefault(borderY, &AppLookAndFeel::getDefaultMargin);
    grid.colSpacing = orDefault(paddingX, &AppLookAndFeel::getDefaultColSpacing);
    grid.rowSpacing = orDefault(paddingY, &AppLookAndFeel::getDefaultRowSpacing);
}

// The space a run of n lines leaves for the lines themselves.
int gapsOf(size_t lineCount, int spacing) {
    return lineCount > 1 ? 2 * spacing * static_cast<int>(lineCount - 1) : 0;
}

// New sizes for the lines [first, last) that share target by their elasticities; the running rounded shares add
// up to exactly the spare space. Gives nothing for an empty run.
bool distributeByElasticity(const Line* first, const Line* last, int target, std::vector<int>& sizes) {
    sizes.clear();
    if (first == last) {
        logError("trying to update grid layout with 0 rows");
        return false;
    }
    int sum = 0;
    float elasticitySum = 0.0f;
    for (const Line* line = first; line != last; ++line) {
        sum += line->size;
        elasticitySum += line->elasticity;
    }
    for (const Line* line = first; line != last; ++line) sizes.push_back(line->size);
    if (elasticitySum == 0.0f) return true;
    const float spare = static_cast<float>(std::max(0, target - sum));
    float running = 0.0f;
    int previousShare = 0;
    size_t index = 0;
    for (const Line* line = first; line != last; ++line, ++index) {
        running += line->elasticity;
        const int share = static_cast<int>(running / elasticitySum * spare + 0.5f);
        sizes[index] += share - previousShare;
        previousShare = share;
    }
    return true;
}

// Enlarges the lines [first, last] so that they cover required pixels, gaps included.
void distributeSpan(std::vector<Line>& lines, uint32_t first, uint32_t last, int required, int spacing) {
    const size_t count = last - first + 1;
    int covered = gapsOf(count, spacing);
    for (uint32_t i = first; i <= last; ++i) covered += lines[i].size;
    if (covered >= required) return;
    std::vector<int> sizes;
    if (!distributeByElasticity(&lines[first], &lines[first] + count, required - gapsOf(count, spacing), sizes)) return;
    for (size_t i = 0; i < count; ++i) lines[first + i].size = sizes[i];
}

// Places the lines from the sizes given (one per line); returns the total, margins included.
int assignPositions(std::vector<Line>& lines, const std::vector<int>& sizes, int margin, int spacing) {
    int pos = margin;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) pos += 2 * spacing;
        lines[i].start = pos;
        pos += sizes[i];
        lines[i].end = pos;
    }
    return pos + margin;
}

int assignPreferredPositions(std::vector<Line>& lines, int margin, int spacing) {
    std::vector<int> sizes;
    sizes.reserve(lines.size());
    for (const Line& line : lines) sizes.push_back(line.size);
    return assignPositions(lines, sizes, margin, spacing);
}

void computeSizes(Grid& grid) {
    for (const GridLayout::Item& item : grid.items) {
        if (item.col0 == item.col1)
            grid.columns[item.col0].size = std::max(grid.columns[item.col0].size, item.component->getWidth());
        if (item.row0 == item.row1)
            grid.rows[item.row0].size = std::max(grid.rows[item.row0].size, item.component->getHeight());
    }
    for (const std::unique_ptr<Grid>& nested : grid.nested) {
        computeSizes(*nested);
        if (nested->col0 == nested->col1)
            grid.columns[nested->col0].size = std::max(grid.columns[nested->col0].size, nested->width);
        if (nested->row0 == nested->row1)
            grid.rows[nested->row0].size = std::max(grid.rows[nested->row0].size, nested->height);
    }
    for (const GridLayout::Item& item : grid.items) {
        if (item.col0 != item.col1)
            distributeSpan(grid.columns, item.col0, item.col1, item.component->getWidth(), grid.colSpacing);
        if (item.row0 != item.row1)
            distributeSpan(grid.rows, item.row0, item.row1, item.component->getHeight(), grid.rowSpacing);
    }
    for (const std::unique_ptr<Grid>& nested : grid.nested) {
        if (nested->col0 != nested->col1)
            distributeSpan(grid.columns, nested->col0, nested->col1, nested->width, grid.colSpacing);
        if (nested->row0 != nested->row1)
            distributeSpan(grid.rows, nested->row0, nested->row1, nested->height, grid.rowSpacing);
    }
    grid.width = assignPreferredPositions(grid.columns, grid.marginX, grid.colSpacing);
    grid.height = assignPreferredPositions(grid.rows, grid.marginY, grid.rowSpacing);
}

// Shares the size beyond the preferred one among the lines of one axis; the preferred sizes stay.
int layoutAxis(std::vector<Line>& lines, int size, int margin, int spacing) {
    std::vector<int> sizes;
    const int target = std::max(0, size - gapsOf(lines.size(), spacing) - 2 * margin);
    distributeByElasticity(lines.data(), lines.data() + lines.size(), target, sizes);
    return assignPositions(lines, sizes, margin, spacing);
}

void layoutToSize(Grid& grid, int width, int height) {
    if (width != grid.width) grid.width = layoutAxis(grid.columns, width, grid.marginX, grid.colSpacing);
    if (height != grid.height) grid.height = layoutAxis(grid.rows, height, grid.marginY, grid.rowSpacing);
}

void positionItems(Grid& grid, int x0, int y0) {
    for (const GridLayout::Item& item : grid.items) {
        const int x = grid.columns[item.col0].start;
        const int y = grid.rows[item.row0].start;
        item.component->setBounds(x0 + x, y0 + y, grid.columns[item.col1].end - x, grid.rows[item.row1].end - y);
    }
    for (const std::unique_ptr<Grid>& nested : grid.nested) {
        const int x = grid.columns[nested->col0].start;
        const int y = grid.rows[nested->row0].start;
        const int w = grid.columns[nested->col1].end - x;
        const int h = grid.rows[nested->row1].end - y;
        if (w != nested->width || h != nested->height) layoutToSize(*nested, w, h);
        positionItems(*nested, x0 + x, y0 + y);
    }
}

void setElasticity(Line& line, float elasticity) { line.elasticity = std::max(0.0f, elasticity); }

}  // namespace

GridLayout::GridLayout(juce::Component& owner) : owner_(owner) {}

GridLayout::~GridLayout() = default;

GridLayout::Grid* GridLayout::openGrid() {
    if (setupStack_.empty()) {
        logError("grid setup wasn't started");
        return nullptr;
    }
    return setupStack_.back();
}

GridLayout::Grid* GridLayout::openGridFor(uint32_t col, uint32_t row) {
    Grid* grid = openGrid();
    if (grid == nullptr) return nullptr;
    if (!isCellIndex(col) || !isCellIndex(row)) {
        logError("grid cell (%u, %u) is beyond the grid's %u columns and rows", col, row, kMaxLines);
        return nullptr;
    }
    return grid;
}

void GridLayout::startSetup(int borderX, int borderY, int paddingX, int paddingY) {
    if (!setupStack_.empty()) {
        logError("setup grid stack should be empty at the beginning of the layout setup");
        return;
    }
    setMarginsAndSpacings(root_, borderX, borderY, paddingX, paddingY);
    setupStack_.push_back(&root_);
}

void GridLayout::add(juce::Component& component, uint32_t cellX, uint32_t cellY) {
    addSpan(component, cellX, cellY, cellX, cellY);
}

void GridLayout::addEmpty(uint32_t cellX, uint32_t cellY) {
    if (Grid* grid = openGridFor(cellX, cellY)) growGrid(*grid, cellX, cellY);
}

void GridLayout::addSpan(juce::Component& component, uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX,
                         uint32_t maxCellY) {
    Grid* grid = openGridFor(std::max(minCellX, maxCellX), std::max(minCellY, maxCellY));
    if (grid == nullptr) return;
    Item item;
    item.col0 = std::min(minCellX, maxCellX);
    item.col1 = std::max(minCellX, maxCellX);
    item.row0 = std::min(minCellY, maxCellY);
    item.row1 = std::max(minCellY, maxCellY);
    item.component = &component;
    growGrid(*grid, item.col1, item.row1);
    grid->items.push_back(item);
}

void GridLayout::setStartSize(uint32_t colIx, uint32_t rowIx, int width, int height) {
    Grid* grid = openGridFor(colIx, rowIx);
    if (grid == nullptr) return;
    growGrid(*grid, colIx, rowIx);
    grid->columns[colIx].size = width;
    grid->rows[rowIx].size = height;
}

void GridLayout::setRowElasticity(uint32_t rowIx, float elasticity) {
    Grid* grid = openGridFor(0, rowIx);
    if (grid == nullptr) return;
    growLines(grid->columns, 1);
    growLines(grid->rows, rowIx + 1);
    setElasticity(grid->rows[rowIx], elasticity);
}

void GridLayout::setColElasticity(uint32_t colIx, float elasticity) {
    Grid* grid = openGridFor(colIx, 0);
    if (grid == nullptr) return;
    growLines(grid->columns, colIx + 1);
    growLines(grid->rows, 1);
    setElasticity(grid->columns[colIx], elasticity);
}

void GridLayout::setElasticityForAllRows(float elasticity) {
    if (Grid* grid = openGrid())
        for (Line& row : grid->rows) setElasticity(row, elasticity);
}

void GridLayout::setElasticityForAllCols(float elasticity) {
    if (Grid* grid = openGrid())
        for (Line& column : grid->columns) setElasticity(column, elasticity);
}

void GridLayout::startNestedGrid(uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX, uint32_t maxCellY,
                                 int borderX, int borderY, int paddingX, int paddingY) {
    Grid* grid = openGridFor(std::max(minCellX, maxCellX), std::max(minCellY, maxCellY));
    if (grid == nullptr) return;
    auto nested = std::make_unique<Grid>();
    nested->col0 = std::min(minCellX, maxCellX);
    nested->col1 = std::max(minCellX, maxCellX);
    nested->row0 = std::min(minCellY, maxCellY);
    nested->row1 = std::max(minCellY, maxCellY);
    setMarginsAndSpacings(*nested, borderX, borderY, paddingX, paddingY);
    growGrid(*grid, nested->col1, nested->row1);
    setupStack_.push_back(nested.get());
    grid->nested.push_back(std::move(nested));
}

void GridLayout::endNestedGrid() {
    if (setupStack_.size() < 2) {
        logError("no nested grid active");
        return;
    }
    setupStack_.pop_back();
}

void GridLayout::endSetup() {
    if (openGrid() == nullptr) return;
    setupStack_.clear();
    computeSizes(root_);
    positionItems(root_, 0, 0);
}

void GridLayout::update() {
    if (!setupStack_.empty()) {
        logError("update during grid setup is not allowed");
        return;
    }
    if (owner_.getWidth() == root_.width && owner_.getHeight() == root_.height) return;
    layoutToSize(root_, owner_.getWidth(), owner_.getHeight());
    positionItems(root_, 0, 0);
}

}  // namespace Veltra
