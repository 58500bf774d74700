// Where a paste without a given graph goes: the graph editor installs the finder of the canvas under the mouse
// (else the active one) with its point; a run without a graph editor has none, and such a paste does nothing.
#pragma once

#include <functional>
#include <optional>

#include "foundation/VectorTypes.h"

namespace Veltra {

class NodeGraph;

struct PasteTarget {
    NodeGraph* graph = nullptr;
    // The paste point in the graph's units: the mouse over the canvas, else the view centre.
    std::optional<Vec2<float>> position;
};

using PasteTargetFinder = std::function<PasteTarget()>;

// Installs the finder (an empty one removes it); returns the previous one.
PasteTargetFinder setPasteTargetFinder(PasteTargetFinder finder);
// The installed finder's answer; no graph when none is installed.
PasteTarget findPasteTarget();

}  // namespace Veltra
