// What one layout file may hold: bounds on the nesting of grids and elements, on the panes and undocked windows
// and on the panes of each module, counted while the file is read, so that a damaged or hostile file fails with
// one line naming the bound before it builds much or recurses deeply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Veltra {

class LayoutReadBudget {
public:
    static constexpr int kMaxGridDepth = 32;
    static constexpr int kMaxPanes = 64;
    static constexpr int kMaxWindows = 16;
    // The largest layout file read; a file within the other bounds is far smaller.
    static constexpr uint64_t kMaxFileBytes = uint64_t(4) << 20;
    // The deepest element a file within the grid bound holds: an undocked window's tree of 32 grid levels, its
    // deepest leaf, pane and pane field.
    static constexpr int kMaxElementDepth = 3 * kMaxGridDepth + 6;

    // Whether the XML text nests its elements no deeper than a file within the grid bound can; logs the grid
    // bound otherwise. Runs before the parser, whose own descent is recursive.
    static bool admitText(const std::string& text);
    // Whether a grid at the depth (1 for a tree's root) may be read.
    static bool admitGrid(int depth);
    static bool admitWindows(size_t count);
    // Counts one more pane of the module; false (logged) past the pane bound or the module's instance limit.
    bool admitPane(int32_t moduleId);

private:
    int panes_ = 0;
    std::map<int32_t, int> perModule_;
};

}  // namespace Veltra
