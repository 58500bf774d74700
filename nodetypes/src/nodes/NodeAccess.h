// Small lookups the node classes share: pins and attributes found without a report, the pins of a node's
// former version, the undo history's recording state and the update notification.
#pragma once

#include "nodes/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/UndoHistory.h"

namespace Veltra::nodeaccess {

// The static pin of the node with the id, or null without a report.
inline NodePin* findPin(const Node& node, PinId id) {
    const auto position = node.staticPins().infoSet().positionOf(id);
    return position && *position < node.staticPinCount() ? &node.staticPins()[*position] : nullptr;
}

// The pin with the id among the pins a node had when it was loaded (which may be absent), or null.
inline NodePin* findOldPin(const StaticPinArray* oldPins, PinId id) {
    if (oldPins == nullptr) return nullptr;
    const auto position = oldPins->infoSet().positionOf(id);
    return position && *position < oldPins->count() ? &(*oldPins)[*position] : nullptr;
}

// The attribute of the set with the id, or null without a report.
inline const Attribute* findAttribute(const AttributeSet& attributes, AttributeId id) {
    const auto position = attributes.infoSet().positionOf(id);
    return position ? &attributes.attributeIx(*position) : nullptr;
}

// Whether edits go into the undo history now (a history is installed and records normally).
inline bool undoRecordsNormally() {
    const UndoHistory* history = AppServices::undoHistory();
    return history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING;
}

inline void notifyUpdate() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
}

}  // namespace Veltra::nodeaccess
