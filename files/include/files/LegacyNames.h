// The fixed name tables of the older XML scene documents: their node type, pin type and value parameter
// names, their linker pin type numbers and the pin order in which they address pins by position.
#pragma once

#include <cstdint>
#include <string_view>

#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;

// Exact, case-sensitive; an unknown name gives PT_UNKNOWN.
NodePinType legacyPinTypeFromName(std::string_view name);
// Exact, case-sensitive; an unknown name gives NT_UNKNOWN.
NodeType legacyNodeTypeFromName(std::string_view name);
// The "pintype" number of an old linker node: 1 to 19999 unchanged, the mapped 20000+ and 30000+ numbers,
// else PT_UNKNOWN.
NodePinType pinTypeFromLegacyLinkerType(uint32_t number);
// For a value node's old parameter name: the index of the node's A_VALUE attribute and the type the text is
// written in. False for graphs, other node types and names, or a node without A_VALUE.
bool legacyValueAttribute(const NodeItem& item, std::string_view parameterName, uint32_t& attributeIndex,
                          AttributeType& attributeType);
// The pin id an old pin index stands for; P_UNKNOWN when there is none.
PinId legacyPinIdAt(NodeType type, uint32_t legacyIndex);
// The pin type of a dynamic pin an old pin element adds; PT_UNKNOWN when the node type takes none.
NodePinType legacyDynamicPinType(NodeType type, uint32_t legacyIndex);

// The sizes of the tables, for their checks.
size_t legacyPinTypeNameCount();
size_t legacyNodeTypeNameCount();
size_t legacyLinkerNumberCount();

}  // namespace Veltra
