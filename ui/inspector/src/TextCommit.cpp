// Writes an edited text through the edit transaction when it changed.
#include "inspector/TextCommit.h"

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"

namespace Veltra {

void commitEditedText(NodeItem* item, AttributeId attribute, const juce::String& text) {
    const NodeItem& stored = orNull(item);
    if (stored.beingDeleted()) return;
    const std::string value = text.toStdString();
    if (stored.getAttributeValue<std::string>(attribute) == value) return;
    applyEdit(item, attribute, discreteEdit(), [&](NodeItem& target) { target.setAttributeValue(attribute, value); });
}

}  // namespace Veltra
