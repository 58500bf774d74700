// The docking tree's inner grid: the layout pass, the spacer drag, splits, removals and the unwrapping that
// keeps every inner grid of more than one child and of the other orientation than its parent.
#include "workspace/InternalGrid.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "workspace/GridLeaf.h"
#include "workspace/LayoutReadBudget.h"
#include "workspace/WorkspaceGridLayout.h"

namespace Veltra {

// Divides a row or column among child nodes by relative shares, with draggable spacers between
// neighbours. The shares in children_ are the lasting state and are what a layout file stores;
// pixelSizes_ holds the lengths of the latest setBounds pass, and the spacer drag and the drop
// zones work from it. A grid of n children needs n - 1 spacers, so code that inserts or erases
// children has to adjust spacers_ as well. Splits and removals change the tree without placing
// anything, so a layout pass has to follow them.
InternalGrid::InternalGrid(WorkspaceGridLayout* layout, bool isHorizontal) : isHorizontal(isHorizontal), layout_(layout) {}

InternalGrid::~InternalGrid() = default;

// The size is stored as given and the other shares are not rescaled, so the caller must pass sizes
// that add up to 1, as splitChild does with 0.5 and 0.5.
void InternalGrid::addChild(RefPtr<GridBase> node, float size) {
    if (!children_.empty()) createSpacer();
    children_.push_back({std::move(node), size});
}

// A spacer belongs to no particular pair of children: setBounds puts spacer i between children i
// and i + 1. Adding one at the end is therefore right wherever the new child went in.
void InternalGrid::createSpacer() {
    auto spacer = makeRef<GridSpacer>(this, isHorizontal ? 0 : 1);
    if (layout_ != nullptr) layout_->addAndMakeVisible(*spacer);
    spacers_.push_back(std::move(spacer));
}

void InternalGrid::setBounds(juce::Rectangle<int> bounds) {
    // An area without width or height leaves the previous pixel lengths in place, so the cells do
    // not collapse to nothing.
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1) return;
    const int extent = isHorizontal ? bounds.getWidth() : bounds.getHeight();
    pixelSizes_.assign(children_.size(), 0);
    const int available = extent - GridSpacer::kThickness * static_cast<int>(spacers_.size());
    const int start = isHorizontal ? bounds.getX() : bounds.getY();
    const int end = start + extent;
    int position = start;
    // A cell of the given length at the running position, across the whole cross extent.
    auto cell = [&](int length) {
        return isHorizontal ? juce::Rectangle<int>(position, bounds.getY(), length, bounds.getHeight())
                            : juce::Rectangle<int>(bounds.getX(), position, bounds.getWidth(), length);
    };
    // Edges are rounded from the running sum rather than length by length, so rounding errors do
    // not add up. With 100 pixels available and three shares of a third, the edges fall at 33, 67
    // and 100 and the lengths are 33, 34 and 33; rounding each length by itself would give 99 in
    // total.
    float cumulative = 0.0f;
    int previousEdge = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (i >= 1 && i - 1 < spacers_.size()) {
            GridSpacer& spacer = *spacers_[i - 1];
            const int length = std::max(0, std::min(GridSpacer::kThickness, end - position));
            spacer.setBounds(cell(length));
            if (layout_ != nullptr) layout_->addAndMakeVisible(spacer);
            position += length;
        }
        cumulative += children_[i].size;
        const int edge = static_cast<int>(std::floor(static_cast<float>(available) * cumulative + 0.5f));
        pixelSizes_[i] = edge - previousEdge;
        previousEdge = edge;
        // The placed length is cut at the end of the area and at zero, while pixelSizes_ keeps the
        // computed one, which falls below zero when the spacers alone need more than the extent.
        const int length = std::max(0, std::min(pixelSizes_[i], end - position));
        children_[i].node->setBounds(cell(length));
        position += length;
    }
}

void InternalGrid::moveSpacer(GridSpacer* spacer, int delta) {
    if (delta == 0) return;
    const auto found = std::find_if(spacers_.begin(), spacers_.end(),
                                    [spacer](const RefPtr<GridSpacer>& s) { return s.get() == spacer; });
    if (found == spacers_.end()) return;
    const size_t t = static_cast<size_t>(found - spacers_.begin());
    // The lengths come from the last layout pass; without one there is no pair of cells to move
    // between.
    if (t + 1 >= pixelSizes_.size()) return;
    const int a = pixelSizes_[t], b = pixelSizes_[t + 1];
    // A positive delta grows the cell before the spacer and shrinks the one after it. With a
    // minimum of m, cells of m + 30 and m + 10 pixels allow moves from -30 to 10. A cell already
    // at or below the minimum gives a limit of 0, so lo <= 0 <= hi holds, as std::clamp requires.
    const int lo = a > GridSpacer::kMinimumCellExtent ? GridSpacer::kMinimumCellExtent - a : 0;
    const int hi = b > GridSpacer::kMinimumCellExtent ? b - GridSpacer::kMinimumCellExtent : 0;
    const int clamped = std::clamp(delta, lo, hi);
    if (clamped == 0) return;
    pixelSizes_[t] += clamped;
    pixelSizes_[t + 1] -= clamped;
    float total = 0.0f;
    for (int size : pixelSizes_) total += static_cast<float>(size);
    if (total <= 0.0f) return;
    // The shares are taken afresh from the pixel lengths, so the next pass reproduces the dragged
    // position. Lengths of 300 and 100 moved by 20 become 320 and 80, that is shares of 0.8 and
    // 0.2.
    for (size_t i = 0; i < children_.size(); ++i) children_[i].size = static_cast<float>(pixelSizes_[i]) / total;
    if (layout_ != nullptr) layout_->resized();
}

bool InternalGrid::removeChild(GridLeaf* leaf, bool deletePane) {
    for (size_t b = 0; b < children_.size(); ++b) {
        if (!children_[b].node->removeChild(leaf, deletePane)) continue;
        // The call above returns true both for the leaf itself and for a grid that held it further
        // down. In the second case this grid keeps its child, which may now have a single child
        // left and need unwrapping.
        if (children_[b].node.get() != static_cast<GridBase*>(leaf)) {
            unwrapChildGridIfNeeded(b);
            return true;
        }
        // This may release the last reference to the leaf, so leaf must not be used after it
        // unless the caller holds a reference.
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(b));
        if (!children_.empty()) {
            // Spacers are placed by index, so the last one can go whichever child was removed. The
            // remaining shares then grow in proportion: 0.3 and 0.2 left after a removed 0.5
            // become 0.6 and 0.4.
            if (!spacers_.empty()) spacers_.pop_back();
            normaliseSizes();
        }
        return true;
    }
    return false;
}

void InternalGrid::normaliseSizes() {
    float sum = 0.0f;
    for (const Child& child : children_) sum += child.size;
    // A sum of zero cannot be scaled to 1, so the shares stay as they are.
    if (sum <= 0.0f) return;
    const float scale = 1.0f / sum;
    for (Child& child : children_) child.size *= scale;
}

// Works in two steps. A child grid with one child is replaced by that child, which takes over its
// share; if what then stands at the index is a grid of this grid's own orientation, its children
// move up into this one. A row holding a column whose only remaining child is another row goes
// through both steps.
void InternalGrid::unwrapChildGridIfNeeded(size_t index) {
    if (index >= children_.size()) return;
    auto* grid = dynamic_cast<InternalGrid*>(children_[index].node.get());
    if (grid == nullptr) {
        logError("unwrapChildGridIfNeeded called for a leaf");
        return;
    }
    if (grid->children_.size() == 1) {
        // Held by a reference of its own, because the assignment below can destroy the grid whose
        // list it came from.
        RefPtr<GridBase> grandchild = grid->children_[0].node;
        children_[index].node = grandchild;  // releases the single-child grid
        grid = dynamic_cast<InternalGrid*>(grandchild.get());
        if (grid == nullptr) return;
    }
    if (grid->isHorizontal != isHorizontal) return;
    // Keeps the grid alive after the erase, since grid is a plain pointer that is still read
    // below.
    RefPtr<GridBase> merged = children_[index].node;
    const float share = children_[index].size;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<Child> moved = grid->children_;
    // The moved children divide the share their grid had: 0.6 and 0.4 inside a share of 0.5 become
    // 0.3 and 0.2, and the total here does not change. One child replaced by n needs n - 1 more
    // spacers.
    for (Child& child : moved) child.size *= share;
    for (size_t i = 1; i < moved.size(); ++i) createSpacer();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), moved.begin(), moved.end());
}

// The new pane passes to a leaf only where the old pane is found, so the caller has to know that
// it is in this tree; handlePaneMenuResult looks up its leaf first. A nested grid reports nothing
// back, so the search goes on through the remaining children.
void InternalGrid::splitPane(WorkPaneComponent* pane, WorkPaneComponent* newPane, bool vertical, bool after) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].node->holdsPane(pane)) {
            splitChild(i, newPane, vertical, after);
            return;
        }
        children_[i].node->splitPane(pane, newPane, vertical, after);
    }
}

void InternalGrid::splitChild(size_t index, WorkPaneComponent* newPane, bool vertical, bool after) {
    if (index >= children_.size()) return;
    RefPtr<GridBase> leaf(new GridLeaf(layout_, newPane));
    // A vertical split puts the panes one above the other. In a row that needs a crossing column,
    // which takes over the child's place and share and holds the old and new pane at half each; a
    // horizontal split inside a column works the same way with a crossing row.
    if (vertical == isHorizontal) {
        RefPtr<InternalGrid> crossing(new InternalGrid(layout_, !isHorizontal));
        RefPtr<GridBase> existing = children_[index].node;
        crossing->addChild(after ? existing : leaf, 0.5f);
        crossing->addChild(after ? leaf : existing, 0.5f);
        children_[index].node = crossing;
        return;
    }
    // A split along the grid's own direction needs no new grid: a share of 0.4 becomes two of 0.2
    // and the other children keep theirs.
    const float half = children_[index].size * 0.5f;
    children_[index].size = half;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(after ? index + 1 : index), Child{leaf, half});
    createSpacer();
}

RefPtr<GridLeaf> InternalGrid::findLeaf(const WorkPaneComponent* pane) {
    for (Child& child : children_)
        if (RefPtr<GridLeaf> leaf = child.node->findLeaf(pane)) return leaf;
    return {};
}

void InternalGrid::findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const {
    for (const Child& child : children_) child.node->findModules(moduleId, modules);
}

int InternalGrid::countPanes() const {
    int count = 0;
    for (const Child& child : children_) count += child.node->countPanes();
    return count;
}

void InternalGrid::collectModules(std::vector<WorkPaneModule*>& modules) const {
    for (const Child& child : children_) child.node->collectModules(modules);
}

boost::property_tree::ptree InternalGrid::serialize() const {
    boost::property_tree::ptree tree;
    tree.put("gridType", 3);
    tree.put("isHorizontal", isHorizontal);
    boost::property_tree::ptree& children = tree.add_child("children", boost::property_tree::ptree());
    for (const Child& child : children_) {
        boost::property_tree::ptree entry;
        entry.put("relativeSize", child.size);
        entry.add_child("childData", child.node->serialize());
        children.add_child("child", entry);
    }
    return tree;
}

// Calls readChildren, which comes back here for nested grids with depth raised by one. The depth
// is checked before a grid is built, and a failure at some level gives up the grids around it too,
// so no partly read tree is returned.
RefPtr<InternalGrid> InternalGrid::read(WorkspaceGridLayout* layout, const boost::property_tree::ptree& element,
                                        LayoutReadBudget& budget, int depth) {
    const auto gridType = element.get_optional<int>("gridType");
    if (!gridType) {
        logErrorFmt("did not find the grid type");
        return {};
    }
    if (*gridType != 3) {
        logErrorFmt("invalid grid type for internal grid");
        return {};
    }
    const auto horizontal = element.get_optional<bool>("isHorizontal");
    if (!horizontal) {
        logErrorFmt("failed to internal grid: no orientation given");
        return {};
    }
    const auto children = element.get_child_optional("children");
    if (!children) {
        logErrorFmt("could not find the grid children");
        return {};
    }
    if (!LayoutReadBudget::admitGrid(depth)) return {};
    RefPtr<InternalGrid> grid(new InternalGrid(layout, *horizontal));
    if (!grid->readChildren(*children, budget, depth)) return {};
    return grid;
}

namespace {

// The largest relative size taken from a file before the shares are computed; keeps sums of scaled sizes finite.
constexpr float kLargestReadSize = 1.0e6f;

// Attributes and comments are no child elements.
bool isChildElement(const std::string& key) { return key != "<xmlattr>" && key != "<xmlcomment>"; }

}  // namespace

bool InternalGrid::readChildren(const boost::property_tree::ptree& children, LayoutReadBudget& budget, int depth) {
    int read = 0;
    for (const auto& [key, entry] : children) {
        if (!isChildElement(key)) continue;
        const auto size = entry.get_optional<float>("relativeSize");
        if (!size) {
            logErrorFmt("relative size was not found");
            return false;
        }
        const auto data = entry.get_child_optional("childData");
        if (!data) {
            logErrorFmt("child data not found");
            return false;
        }
        const auto gridType = data->get_optional<int>("gridType");
        if (!gridType) {
            logErrorFmt("grid type was not found");
            return false;
        }
        RefPtr<GridBase> node;
        if (*gridType == 1) {
            node = GridLeaf::read(layout_, *data, budget);
        } else if (*gridType == 3) {
            node = InternalGrid::read(layout_, *data, budget, depth + 1);
        } else if (*gridType == 2) {
            // An entry of this type adds no child and does not stop the read; the shares of the
            // others are scaled to fill the grid below.
            continue;
        } else {
            logErrorFmt("invalid grid type %d", *gridType);
            return false;
        }
        if (node == nullptr) {
            logErrorFmt("failed to deserialize child %d", read);
            return false;
        }
        // Bounded here, clamped to [0.001, 1] once the shares are known.
        appendChild(node, std::clamp(*size, 0.0f, kLargestReadSize));
        // Unwrapped at once, while the nested grid is still the last child. Its shares are already
        // scaled to 1, so they can be multiplied by the size just read.
        if (*gridType == 3) unwrapChildGridIfNeeded(children_.size() - 1);
        ++read;
    }
    if (children_.empty()) {
        logErrorFmt("deserialized empty grid");
        return false;
    }
    // The shares are taken before the clamp, so that 1, 1 and 2 keep their proportions; sizes that sum to 1
    // already (a written layout's) stay as they are, so that a layout reads back unchanged.
    auto sum = [this] {
        float total = 0.0f;
        for (const Child& child : children_) total += child.size;
        return total;
    };
    if (std::abs(sum() - 1.0f) > 1e-5f) normaliseSizes();
    // Lifts very small shares so that each child gets some room, which can move the sum away from
    // 1 again, hence the second scaling. Sizes of 0 and 0 pass the first scaling unchanged, become
    // 0.001 each here and end as 0.5 and 0.5.
    for (Child& child : children_) child.size = std::clamp(child.size, 0.001f, 1.0f);
    if (std::abs(sum() - 1.0f) > 1e-5f) normaliseSizes();
    while (spacers_.size() + 1 < children_.size()) createSpacer();
    return true;
}

// Goes down to the pane first and adds the zones of the surrounding grids on the way back, so
// inner zones come before outer ones. The zones refer to a grid and a child index, so a change of
// the tree makes them out of date.
bool InternalGrid::collectDropZones(const WorkPaneComponent* pane, juce::Rectangle<int> area,
                                    std::array<bool, 4>& flags, std::vector<DropZone>& zones) {
    const int start = isHorizontal ? area.getX() : area.getY();
    const int end = start + (isHorizontal ? area.getWidth() : area.getHeight());
    int position = start;
    for (size_t i = 0; i < children_.size(); ++i) {
        const int pixels = i < pixelSizes_.size() ? pixelSizes_[i] : 0;
        // A slot takes in the spacer after its child, so the slots join without gaps; the cut at
        // the end covers the last child, which has no spacer after it.
        const int extent = std::max(0, std::min(pixels + GridSpacer::kThickness, end - position));
        const juce::Rectangle<int> slot = isHorizontal
                                              ? juce::Rectangle<int>(position, area.getY(), extent, area.getHeight())
                                              : juce::Rectangle<int>(area.getX(), position, area.getWidth(), extent);
        position += extent;
        GridBase* child = children_[i].node.get();
        if (child->holdsPane(pane)) {
            zones.push_back({slot, this, i, !isHorizontal, false});
            zones.push_back({slot, this, i, !isHorizontal, true});
            // Set anew at the pane's own grid, so the values the caller passed in do not matter.
            flags.fill(true);
        } else if (auto* grid = dynamic_cast<InternalGrid*>(child)) {
            if (!grid->collectDropZones(pane, slot, flags, zones)) continue;
        } else {
            continue;
        }
        const size_t o = isHorizontal ? 1 : 0;
        if (flags[o]) zones.push_back({slot, this, i, isHorizontal, false});
        if (flags[o + 2]) zones.push_back({slot, this, i, isHorizontal, true});
        flags[o] = flags[o] && i == 0;
        flags[o + 2] = flags[o + 2] && i + 1 == children_.size();
        return true;
    }
    return false;
}

}  // namespace Veltra
