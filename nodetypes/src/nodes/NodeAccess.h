// Small lookups the node classes share: pins and attributes found without a report, the pins of a node's
// former version, the undo history's recording state and the update notification; reported pins, file name
// and text attributes, the replaced node of a type; evaluation levels and angle units.
#pragma once

#include <string>

#include "foundation/FileName.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"

namespace Veltra::nodeaccess {

// Evaluation levels of the pin setters: none, and evaluated.
inline constexpr int kSilent = 0;
inline constexpr int kEvaluated = 3;

// Radians per degree and degrees per radian.
inline constexpr float kRad = 0.0174532924f;
inline constexpr float kDegreesPerRadian = 57.2957764f;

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

// The pin of the node; a missing one is reported and the null pin stands in.
inline NodePin& pinOf(const Node& node, PinId id) { return orNull(node.pin(id)); }

inline FileName fileNameAttribute(const AttributeSet& attributes, AttributeId id) {
    return FileName(attributes.attribute(id).getString());
}

inline void setText(AttributeSet& attributes, AttributeId id, const std::string& text) {
    attributes.attribute(id).setString(text.c_str());
}

// The node that other is when it is a node of the type, or null.
inline Node* replacedNodeOfType(const NodeItem* other, NodeType type) {
    if (other == nullptr || !other->isNode()) return nullptr;
    const Node& node = static_cast<const Node&>(*other);
    return node.type() == type ? const_cast<Node*>(&node) : nullptr;
}

}  // namespace Veltra::nodeaccess
