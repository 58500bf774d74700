// The draggable bar between two neighbouring cells of an inner grid: invisible, with a resize cursor; a drag
// moves the cell boundary, never leaving a shrinking cell below 128 pixels.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"

namespace Veltra {

class InternalGrid;

class GridSpacer : public juce::Component, public RefCounter {
public:
    static constexpr int kThickness = 5;
    static constexpr int kMinimumCellExtent = 128;

    // barIsHorizontal: 1 when the grid stacks its children, so that the bar lies horizontally.
    GridSpacer(InternalGrid* grid, int barIsHorizontal);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    InternalGrid* grid() const { return grid_; }
    void setGrid(InternalGrid* grid) { grid_ = grid; }

    const int barIsHorizontal;
    // The part of the current drag already passed on.
    int lastDragDistance = 0;

private:
    InternalGrid* grid_;
};

}  // namespace Veltra
