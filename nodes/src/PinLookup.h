// Pin lookups shared by the pin value rules and the scene upgrade: a static pin by id, and a pin whose absence
// is reported with the null pin standing in; degrees to radians.
#pragma once

#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/PinInfoTable.h"

namespace Veltra::pinlookup {

inline constexpr float kDegreesToRadians = 0.017453292f;

// The node's static pin of the id, or null.
inline NodePin* findPin(const Node& node, PinId id) {
    auto position = node.staticPins().infoSet().positionOf(id);
    return position && *position < node.staticPinCount() ? &node.staticPins()[*position] : nullptr;
}

// The pin of the node; a missing one is reported and the null pin stands in.
inline NodePin& reportedPin(const Node& node, PinId id) { return orNull(node.pin(id)); }

}  // namespace Veltra::pinlookup
