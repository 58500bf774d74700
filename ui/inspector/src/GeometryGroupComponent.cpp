// The geometry group node's editor: each click is one undo step on the input count.
#include "inspector/GeometryGroupComponent.h"

#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

// Adds or removes inputs at the end of a geometry group by changing A_PIN_COUNT by one per click.
// The count is read from the node on each click, so the component holds no copy of it.
GeometryGroupComponent::GeometryGroupComponent(NodeItem* node) : ItemSubComponent(node) {
    addButton_ = std::make_unique<juce::TextButton>("Add input", "Adds a new geometry input to the end");
    removeButton_ = std::make_unique<juce::TextButton>("Remove input", "Remove last geometry input");
    addButton_->setBounds(0, 0, 77, 16);
    removeButton_->setBounds(addButton_->getRight() + 3, 0, 77, 16);
    for (juce::TextButton* button : {addButton_.get(), removeButton_.get()}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

GeometryGroupComponent::~GeometryGroupComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void GeometryGroupComponent::buttonClicked(juce::Button* button) {
    NodeItem& node = target();
    const int count = node.getAttributeValue<int32_t>(A_PIN_COUNT);
    const bool adding = button == addButton_.get();
    // Leaves before a transaction is opened, so removing at a count of zero creates no undo step.
    if (!adding && (button != removeButton_.get() || count <= 0)) return;
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) {
        history->beginTransaction();
        // Must precede the write, because the history needs the old count to restore.
        if (history->recordingMode() == UNDO_MODE_RECORDING) history->recordAttributeChange(&node, A_PIN_COUNT);
    }
    node.setAttributeValue(A_PIN_COUNT, adding ? count + 1 : count - 1);
    // Evaluated before the transaction ends, so that changes recorded on the way belong to the
    // same undo step.
    node.evaluate(true, true);
    if (history != nullptr) history->endTransaction();
}

}  // namespace Veltra
