// The docking tree's inner grid: the layout pass, the spacer drag, splits, removals and the unwrapping that
// keeps every inner grid of more than one child and of the other orientation than its parent.
#include "workspace/InternalGrid.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "workspace/GridLeaf.h"
#include "workspace/WorkspaceGridLayout.h"

namespace Veltra {

InternalGrid::InternalGrid(WorkspaceGridLayout* layout, bool isHorizontal) : isHorizontal(isHorizontal), layout_(layout) {}

InternalGrid::~InternalGrid() = default;

void InternalGrid::addChild(RefPtr<GridBase> node, float size) {
    if (!children_.empty()) createSpacer();
    children_.push_back({std::move(node), size});
}

void InternalGrid::createSpacer() {
    auto spacer = makeRef<GridSpacer>(this, isHorizontal ? 0 : 1);
    if (layout_ != nullptr) layout_->addAndMakeVisible(*spacer);
    spacers_.push_back(std::move(spacer));
}

void InternalGrid::setBounds(juce::Rectangle<int> bounds) {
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
    if (t + 1 >= pixelSizes_.size()) return;
    const int a = pixelSizes_[t], b = pixelSizes_[t + 1];
    const int lo = a > GridSpacer::kMinimumCellExtent ? GridSpacer::kMinimumCellExtent - a : 0;
    const int hi = b > GridSpacer::kMinimumCellExtent ? b - GridSpacer::kMinimumCellExtent : 0;
    const int clamped = std::clamp(delta, lo, hi);
    if (clamped == 0) return;
    pixelSizes_[t] += clamped;
    pixelSizes_[t + 1] -= clamped;
    float total = 0.0f;
    for (int size : pixelSizes_) total += static_cast<float>(size);
    if (total <= 0.0f) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i].size = static_cast<float>(pixelSizes_[i]) / total;
    if (layout_ != nullptr) layout_->resized();
}

bool InternalGrid::removeChild(GridLeaf* leaf, bool deletePane) {
    for (size_t b = 0; b < children_.size(); ++b) {
        if (!children_[b].node->removeChild(leaf, deletePane)) continue;
        if (children_[b].node.get() != static_cast<GridBase*>(leaf)) {
            unwrapChildGridIfNeeded(b);
            return true;
        }
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(b));
        if (!children_.empty()) {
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
    if (sum <= 0.0f) return;
    const float scale = 1.0f / sum;
    for (Child& child : children_) child.size *= scale;
}

void InternalGrid::unwrapChildGridIfNeeded(size_t index) {
    if (index >= children_.size()) return;
    auto* grid = dynamic_cast<InternalGrid*>(children_[index].node.get());
    if (grid == nullptr) {
        logError("unwrapChildGridIfNeeded called for a leaf");
        return;
    }
    if (grid->children_.size() == 1) {
        RefPtr<GridBase> grandchild = grid->children_[0].node;
        children_[index].node = grandchild;  // releases the single-child grid
        grid = dynamic_cast<InternalGrid*>(grandchild.get());
        if (grid == nullptr) return;
    }
    if (grid->isHorizontal != isHorizontal) return;
    RefPtr<GridBase> merged = children_[index].node;
    const float share = children_[index].size;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<Child> moved = grid->children_;
    for (Child& child : moved) child.size *= share;
    for (size_t i = 1; i < moved.size(); ++i) createSpacer();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), moved.begin(), moved.end());
}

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
    if (vertical == isHorizontal) {
        RefPtr<InternalGrid> crossing(new InternalGrid(layout_, !isHorizontal));
        RefPtr<GridBase> existing = children_[index].node;
        crossing->addChild(after ? existing : leaf, 0.5f);
        crossing->addChild(after ? leaf : existing, 0.5f);
        children_[index].node = crossing;
        return;
    }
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

}  // namespace Veltra
