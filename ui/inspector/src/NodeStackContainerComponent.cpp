// The inspector's container: which item or pin the selection makes it show, and its root row.
#include "inspector/NodeStackContainerComponent.h"

#include <vector>

#include "inspector/NodeStackItemComponent.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Turns the current selection into one root row, which in turn builds the tree of rows below it.
// Construction subscribes to selection changes and runs selectionChanged() once, so a selection
// made earlier shows up at once. showItem() discards the old root through clear() and builds a new
// one; resized() then takes the container's height from that row.
NodeStackContainerComponent::NodeStackContainerComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->addSelectionObserver(this);
    selectionChanged(false);
}

NodeStackContainerComponent::~NodeStackContainerComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeSelectionObserver(this);
    shownItem_ = nullptr;
    shownPin_ = nullptr;
    rootRow_.reset();
}

// A shown item or pin that is still selected stays, so adding to the selection does not rebuild
// the rows.
void NodeStackContainerComponent::selectionChanged(bool) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return;
    if ((shownItem_ != nullptr && changes->isItemSelected(shownItem_)) ||
        (shownPin_ != nullptr && changes->isPinSelected(shownPin_)))
        return;
    std::vector<NodeItem*> items;
    std::vector<NodePin*> pins;
    changes->selectedItems(items);
    changes->selectedPins(pins);
    if (items.empty() && pins.empty()) {
        clear();
        resized();
        return;
    }
    if (items.empty()) {
        showItem(nullptr, pins.front());
        return;
    }
    NodeItem* first = items.front();
    // A node with exactly one selected destination pin shows that pin instead of itself; with none
    // or with two or more, the node is shown.
    if (first->isNode() && !first->asNode().isOutputLinker()) {
        NodePin* selectedDestination = nullptr;
        int selectedCount = 0;
        for (NodePin* destination : first->asNode().destinations()) {
            if (!changes->isPinSelected(destination)) continue;
            selectedDestination = destination;
            ++selectedCount;
        }
        if (selectedCount == 1) {
            showItem(nullptr, selectedDestination);
            return;
        }
    }
    showItem(first, nullptr);
}

void NodeStackContainerComponent::clear() {
    shownItem_ = nullptr;
    shownPin_ = nullptr;
    // The root row goes first: its destructor takes it out of the child list, so
    // deleteAllChildren() cannot delete it a second time.
    rootRow_.reset();
    deleteAllChildren();
}

void NodeStackContainerComponent::showItem(NodeItem* item, NodePin* pin) {
    clear();
    size_t entries = 0;
    if (item != nullptr) entries = item->isNode() ? item->asNode().pinCount() : item->asGraph().inputLinkers().size();
    const int autoExpandDepth = item != nullptr && entries > kAutoExpandEntryLimit ? 0 : 1;
    shownItem_ = item;
    shownPin_ = pin;
    rootRow_ = std::make_unique<NodeStackItemComponent>(this, nullptr, item, pin, 0, autoExpandDepth);
    addAndMakeVisible(*rootRow_);
    resized();
}

void NodeStackContainerComponent::rebuild() {
    if (shownItem_ == nullptr && shownPin_ == nullptr) return;
    NodeItem* item = shownItem_;
    NodePin* pin = shownPin_;
    showItem(item, pin);
}

void NodeStackContainerComponent::resized() {
    if (rootRow_ == nullptr) {
        setSize(getWidth(), 0);
        return;
    }
    // After relayoutUpwards() the row is already laid out, so with an unchanged width just its
    // height is taken over.
    if (rootRow_->getWidth() != getWidth()) rootRow_->layoutRow(getWidth());
    setSize(getWidth(), rootRow_->getHeight());
}

}  // namespace Veltra
