// One docking position of a pane drag: where its highlight lies and where in the tree the pane goes.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Veltra {

class InternalGrid;

struct DropZone {
    juce::Rectangle<int> area;      // layout coordinates
    InternalGrid* grid = nullptr;   // the grid to insert into; null for the whole layout
    size_t childIndex = 0;          // the child of the grid to place the pane next to
    bool horizontal = false;        // left or right of it when true, above or below otherwise
    bool after = false;             // right or below when true
};

}  // namespace Veltra
