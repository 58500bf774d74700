// Lookups on a node's attributes and outputs that report nothing when they find nothing.
#pragma once

#include <optional>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"

namespace Veltra::nodelookups {

// The node's attribute with the id, or null.
inline const Attribute* find(const Node& node, AttributeId id) {
    const std::optional<uint32_t> position = node.attributes().infoSet().positionOf(id);
    return position ? &node.attributes().attributeIx(*position) : nullptr;
}

// Whether the node has the attribute and it holds an array.
inline bool holdsData(const Node& node, AttributeId id) {
    const Attribute* attribute = find(node, id);
    return attribute != nullptr && attribute->arrayObject() != nullptr;
}

// Whether the node has the attribute and it is animated.
inline bool hasAnimator(const Node& node, AttributeId id) {
    const Attribute* attribute = find(node, id);
    return attribute != nullptr && attribute->animator();
}

// The output type of a node or a graph.
inline NodePinType outputTypeOf(const NodeItem* item) {
    return item->isNode() ? static_cast<const Node*>(item)->outputType()
                          : static_cast<const NodeGraph*>(item)->outputType();
}

}  // namespace Veltra::nodelookups
