// The docking tree's leaf: placing its pane and letting go of it.
#include "workspace/GridLeaf.h"

#include <utility>

#include "foundation/Log.h"
#include "workspace/WorkPaneComponent.h"
#include "workspace/WorkPaneModule.h"
#include "workspace/WorkspaceGridLayout.h"

namespace Veltra {

// Ends a branch of the docking tree with one pane and answers the tree's searches, layout passes
// and writes for that pane alone. The leaf owns the pane and deletes it on destruction, unless
// releasePane has emptied pane_ first. A leaf without a pane stays usable: it places nothing,
// finds no module and writes an empty pane element.
GridLeaf::GridLeaf(WorkspaceGridLayout* layout, WorkPaneComponent* pane) : layout_(layout), pane_(pane) {}

GridLeaf::~GridLeaf() { delete pane_; }

void GridLeaf::setBounds(juce::Rectangle<int> bounds) {
    if (pane_ == nullptr) return;
    pane_->setBounds(bounds);
    // The add also brings over a pane whose parent is another layout; a pane already here keeps
    // its place among the children.
    if (layout_ != nullptr) layout_->addAndMakeVisible(*pane_);
}

// True tells the parent grid to drop its reference to this leaf. With deletePane false the pane is
// let go first and outlives the leaf; with true nothing is deleted here, and the pane goes with
// the leaf's last reference.
bool GridLeaf::removeChild(GridLeaf* leaf, bool deletePane) {
    if (leaf != this) return false;
    if (!deletePane) releasePane();
    return true;
}

RefPtr<GridLeaf> GridLeaf::findLeaf(const WorkPaneComponent* pane) {
    return holdsPane(pane) ? RefPtr<GridLeaf>(this) : RefPtr<GridLeaf>();
}

void GridLeaf::findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const {
    if (pane_ != nullptr && pane_->module() != nullptr && pane_->moduleId() == moduleId)
        modules.push_back(pane_->module());
}

void GridLeaf::collectModules(std::vector<WorkPaneModule*>& modules) const {
    if (pane_ != nullptr && pane_->module() != nullptr) modules.push_back(pane_->module());
}

WorkPaneComponent* GridLeaf::releasePane() { return std::exchange(pane_, nullptr); }

boost::property_tree::ptree GridLeaf::serialize() const {
    boost::property_tree::ptree tree;
    tree.put("gridType", 1);
    tree.add_child("workPane", pane_ != nullptr ? pane_->serialize() : boost::property_tree::ptree());
    return tree;
}

RefPtr<GridLeaf> GridLeaf::read(WorkspaceGridLayout* layout, const boost::property_tree::ptree& element,
                                LayoutReadBudget& budget) {
    if (!element.get_optional<int>("gridType")) {
        logErrorFmt("did not find the grid type");
        return {};
    }
    const auto paneElement = element.get_child_optional("workPane");
    if (!paneElement) {
        logErrorFmt("no serialized work pane found in this leaf node");
        return {};
    }
    WorkPaneComponent* pane =
        WorkPaneComponent::deserialize(layout != nullptr ? layout->workspace() : nullptr, *paneElement, &budget);
    if (pane == nullptr) {
        logErrorFmt("failed to deserialize child pane");
        return {};
    }
    return RefPtr<GridLeaf>(new GridLeaf(layout, pane));
}

}  // namespace Veltra
