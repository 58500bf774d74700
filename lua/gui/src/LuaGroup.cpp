// The scriptable group: its update, the placing of children into cells, its layout and debug outline.
#include "lua/gui/LuaGroup.h"

#include <algorithm>
#include <numeric>

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Arranges the children as a table of rows and columns, one GridCell for each child, with an
// optional outline around them. update() lets the base class collect the children, insists on
// exactly rows times columns of them, makes new cells and fills them row by row through
// placeChild(). layout() then derives the sizes and positions and from them the size of the group.
// cellRows_ and cellCols_ record the counts cells_ was built with, and the steps after that go by
// them and not by the properties.
constexpr juce::uint32 kOutlineColour = 0x66BBBBBB;
constexpr juce::uint32 kOutlineTextColour = 0xFFFFFFFF;
constexpr juce::uint32 kGroupDebugColour = 0xFFFF0000;
// What the border adds to the insets: at the sides, at the bottom, and at the top with and without a text.
constexpr int kBorderSide = 5;
constexpr int kBorderBottom = 8;
constexpr int kBorderTopWithText = 16;
constexpr int kBorderTopWithoutText = 13;

int entryOr(const LuaValueArray& values, size_t index, int fallback) {
    return index < values.size() ? values.at(index).toInt() : fallback;
}

}  // namespace

LuaGroup::LuaGroup(LuaEnvironment* environment) : LuaComponentContainer(environment, new LuaGroupProperties()) {
    const juce::String name = juce::String::fromUTF8(LuaComponent::name().c_str());
    setName(name);
    outline_ = std::make_unique<juce::GroupComponent>(name, juce::String());
    outline_->setColour(juce::GroupComponent::outlineColourId, juce::Colour(kOutlineColour));
    outline_->setColour(juce::GroupComponent::textColourId, juce::Colour(kOutlineTextColour));
}

LuaGroup::~LuaGroup() {
    // The children's widgets fall out of the cells; they belong to the script.
    outline_.reset();
    cells_.clear();
}

// A negative count is read as 0, here and in cols(), so the product in update() cannot become
// negative.
int LuaGroup::rows() const { return std::max(0, properties().property("rows").value().toInt()); }
int LuaGroup::cols() const { return std::max(0, properties().property("cols").value().toInt()); }
bool LuaGroup::debug() const { return properties().property("debug").value().toBool(); }
bool LuaGroup::centre() const { return properties().property("centre").value().toBool(); }

bool LuaGroup::update() {
    if (!LuaComponentContainer::update()) return false;
    const int rowCount = rows();
    const int colCount = cols();
    // The product needs 64 bits: 70000 rows by 70000 columns are 4900000000 cells, too many for an
    // int. It is compared with the children before any cell is allocated.
    const int64_t cellCount = static_cast<int64_t>(rowCount) * colCount;
    const std::vector<LuaComponent*>& children = LuaComponentContainer::children();
    if (cellCount != static_cast<int64_t>(children.size())) {
        logErrorFmt("#cells(%lld) doesn't match #children(%d)", static_cast<long long>(cellCount),
                    static_cast<int>(children.size()));
        return false;
    }
    // The old cells go only after every check has passed; an update refused above leaves them in
    // place.
    cells_.clear();
    cellRows_ = rowCount;
    cellCols_ = colCount;
    for (int64_t k = 0; k < cellCount; ++k) cells_.push_back(std::make_unique<GridCell>());

    if (properties().property("border").value().toBool()) {
        addAndMakeVisible(*outline_);
        outline_->setText(juce::String::fromUTF8(properties().property("text").value().toString()));
    } else {
        removeChildComponent(outline_.get());
    }
    // Without children at least one count is 0. Leaving here keeps colCount from being a zero
    // divisor below, and the group keeps its size because layout() is not run.
    if (children.empty()) return true;
    // With 3 columns, the child at index 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    for (size_t k = 0; k < children.size(); ++k)
        placeChild(*children[k], static_cast<int>(k) / colCount, static_cast<int>(k) % colCount);
    layout();
    return true;
}

void LuaGroup::placeChild(LuaComponent& component, int row, int col) {
    if (row < 0 || row >= cellRows_) {
        logErrorFmt("Row index %d not in [%d,%d)", row, 0, cellRows_);
        logErrorFmt("Invalid row index: %d", row);
        return;
    }
    if (col < 0 || col >= cellCols_) {
        logErrorFmt("Invalid col index: %d", col);
        return;
    }
    GridCell& target = cell(row, col);
    if (target.child() != nullptr) {
        logErrorFmt("Cell(%d,%d) already has a component.", row, col);
        return;
    }
    const LuaValueArray& padding = properties().property("padding").arrayValue();
    const int horizontal = entryOr(padding, 0, 0);
    // A single entry serves both directions: {4} pads by 4 and 4, {4, 2} by 4 across and 2 down,
    // and an empty array by 0.
    const int vertical = entryOr(padding, 1, horizontal);
    target.setComponent(component, horizontal, vertical);
}

std::vector<int> LuaGroup::columnWidths() const {
    std::vector<int> widths(static_cast<size_t>(cellCols_), 0);
    // A column is as wide as its widest cell, so cells of 40 and 60 make it 60; rowHeights() does
    // the same for rows.
    for (int row = 0; row < cellRows_; ++row)
        for (int col = 0; col < cellCols_; ++col) widths[col] = std::max(widths[col], cell(row, col).getWidth());
    return widths;
}

std::vector<int> LuaGroup::rowHeights() const {
    std::vector<int> heights(static_cast<size_t>(cellRows_), 0);
    for (int row = 0; row < cellRows_; ++row)
        for (int col = 0; col < cellCols_; ++col) heights[row] = std::max(heights[row], cell(row, col).getHeight());
    return heights;
}

void LuaGroup::layout() {
    // {all}, {horizontal, vertical} or {right, bottom, left, top}; three entries use only the first two.
    const LuaValueArray& inset = properties().property("inset").arrayValue();
    const size_t n = inset.size();
    // {10} gives 10 on all sides, {10, 4} gives 10 left and right and 4 at the top and bottom, and
    // {1, 2, 3, 4} gives right 1, bottom 2, left 3 and top 4.
    int right = entryOr(inset, 0, 0);
    int bottom = n >= 2 ? inset.at(1).toInt() : right;
    int left = n >= 4 ? inset.at(2).toInt() : right;
    int top = n >= 4 ? inset.at(3).toInt() : bottom;
    // With an inset of {10} the border makes left and right 15, the bottom 18, and the top 26 with
    // a text or 23 without. The text is read from the outline, so update() has to set it before it
    // calls layout().
    if (properties().property("border").value().toBool()) {
        left += kBorderSide;
        right += kBorderSide;
        bottom += kBorderBottom;
        top += outline_->getText().isNotEmpty() ? kBorderTopWithText : kBorderTopWithoutText;
    }
    // Both lists are taken before the loop, because the loop stretches the cells to these sizes
    // and a later measurement would no longer show what the children need.
    const std::vector<int> widths = columnWidths();
    const std::vector<int> heights = rowHeights();
    const bool centreCells = centre();
    const bool debugCells = debug();
    int cellY = top;
    for (int row = 0; row < cellRows_; ++row) {
        int cellX = left;
        for (int col = 0; col < cellCols_; ++col) {
            GridCell& target = cell(row, col);
            target.centre = centreCells;
            target.setSize(widths[col], heights[row]);
            // JUCE calls resized() from setSize() only when the size really changes. The explicit
            // call arranges the child even if nothing but the centre flag is different.
            target.resized();
            target.debug = debugCells;
            target.repaint();
            target.setTopLeftPosition(cellX, cellY);
            addAndMakeVisible(target);
            cellX += widths[col];
        }
        cellY += heights[row];
    }
    // Insets of 15 and 15 with columns of 60 and 40 make a width of 130.
    const int width = left + right + std::accumulate(widths.begin(), widths.end(), 0);
    const int height = top + bottom + std::accumulate(heights.begin(), heights.end(), 0);
    outline_->setBounds(0, 0, width, height);
    // The position is kept as x() and y() give it, while the size is the one worked out from cells
    // and insets.
    setBounds(x(), y(), width, height);
    setWidth(width);
    setHeight(height);
}

void LuaGroup::paint(juce::Graphics& g) {
    // Read from the property at each paint, whereas the cells keep the copy that layout() gave
    // them.
    if (!debug()) return;
    g.setColour(juce::Colour(kGroupDebugColour));
    g.drawRect(getLocalBounds(), 1);
}

}  // namespace Veltra
