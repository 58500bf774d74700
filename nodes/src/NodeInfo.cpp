/*
 * Fills in the descriptions of node and graph types from plain constructor arguments: flag bits
 * become booleans, null strings become empty ones, and the colour is derived instead of passed in.
 * A description with a creator function enters itself in the shared ItemRegistry as the last step
 * of its construction.
 */
#include "nodes/NodeInfo.h"

#include "nodes/ItemRegistry.h"

namespace Veltra {

// NODE_OUTPUT_LINKER alone sets both isLinker and isOutputLinker. A null array forces its count to
// 0 whatever was passed, and the tables are built from those count members, so the counts must
// stay declared ahead of the tables in the class.
NodeInfo::NodeInfo(NodeType nodeType, NodePinType output, const char* categoryPath, const char* name,
                   int32_t icon, uint32_t flags, ItemCreator create, const NodePinInfo* pins, uint32_t pinCount,
                   const AttributeInfo* attributes, uint32_t attributeCount)
    : type(nodeType),
      outputType(output),
      isLinker((flags & (NODE_INPUT_LINKER | NODE_OUTPUT_LINKER)) != 0),
      isOutputLinker((flags & NODE_OUTPUT_LINKER) != 0),
      takesPinDefaultValues((flags & NODE_TAKES_PIN_DEFAULT) != 0),
      evaluatesPins((flags & NODE_EVALUATES_PINS) != 0),
      isInternal((flags & NODE_INTERNAL) != 0),
      category(categoryPath != nullptr ? categoryPath : ""),
      defaultName(name != nullptr ? name : ""),
      attributeInfoCount(attributes != nullptr ? attributeCount : 0),
      pinInfoCount(pins != nullptr ? pinCount : 0),
      iconId(icon),
      colour(pinTypeColour(output)),
      creator(create),
      attributeInfos(attributes, attributeInfoCount),
      pinInfos(pins, pinInfoCount) {
    // Runs in the body, when each member is set, because the registry is handed this very object.
    if (creator != nullptr) ItemRegistry::instance().registerNodeInfo(*this);
}

const AttributeInfo* NodeInfo::attributeInfo(AttributeId id) const { return attributeInfos.find(id).first; }

NodeGraphInfo::NodeGraphInfo(NodeGraphType graphType, NodePinType output, const char* categoryPath,
                             const char* name, int32_t icon, uint32_t flags, GraphCreator create,
                             const AttributeInfo* attributes, uint32_t attributeCount)
    : type(graphType),
      outputType(output),
      category(categoryPath != nullptr ? categoryPath : ""),
      defaultName(name != nullptr ? name : ""),
      isInspectable((flags & GRAPH_NOT_INSPECTABLE) == 0),
      isInternal((flags & GRAPH_INTERNAL) != 0),
      attributeInfoCount(attributes != nullptr ? attributeCount : 0),
      iconId(icon),
      colour(kGraphColour),
      creator(create),
      attributeInfos(attributes, attributeInfoCount) {
    // Without a creator the description is still usable but isn't registered.
    if (creator != nullptr) ItemRegistry::instance().registerGraphInfo(*this);
}

}  // namespace Veltra
