// ApiInfo: the descriptions of node, graph, attribute and pin types, handed out as the model's own records
// seen through their leading fields, and the types that can feed a pin type.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "ApiDescriptionViews.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

// The API's records must keep the model's leading fields in order and type.
#define VELTRA_SAME_LEADING_FIELD(Model, Api, field)                          \
    static_assert(offsetof(Model, field) == offsetof(Api, field) &&           \
                  std::is_same_v<decltype(Model::field), decltype(Api::field)>, \
                  #Api " differs from " #Model " in " #field)

// offsetof is only guaranteed for standard-layout types, so this condition carries the field
// checks below it. A field added to ApiNodeInfo needs a line of its own here, since the macro
// compares just the fields it is given.
static_assert(std::is_standard_layout_v<NodeInfo> && std::is_standard_layout_v<ApiNodeInfo>);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, type);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, outputType);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, isLinker);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, isOutputLinker);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, takesPinDefaultValues);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, evaluatesPins);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, isInternal);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, category);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, defaultName);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, attributeInfoCount);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, pinInfoCount);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, iconId);
VELTRA_SAME_LEADING_FIELD(NodeInfo, ApiNodeInfo, colour);
// The API record, tail padding included, must end no later than creator begins, so that reading or
// copying a whole ApiNodeInfo through the cast pointer stays within the fields both records share.
static_assert(sizeof(ApiNodeInfo) <= offsetof(NodeInfo, creator));

static_assert(std::is_standard_layout_v<NodeGraphInfo> && std::is_standard_layout_v<ApiNodeGraphInfo>);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, type);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, outputType);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, category);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, defaultName);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, isInspectable);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, isInternal);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, attributeInfoCount);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, iconId);
VELTRA_SAME_LEADING_FIELD(NodeGraphInfo, ApiNodeGraphInfo, colour);
// The same bound for graphs: a field that pushes ApiNodeGraphInfo past the start of creator stops
// the build.
static_assert(sizeof(ApiNodeGraphInfo) <= offsetof(NodeGraphInfo, creator));

// A pin description is handed out as its standard-layout part of public fields.
static_assert(std::is_standard_layout_v<NodePinInfoFields> && std::is_standard_layout_v<ApiNodePinInfo>);
// Offsets are measured from NodePinInfoFields, not from NodePinInfo, because asApiNodePinInfo
// converts to that base before it casts.
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, id);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, type);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, name);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, label);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, description);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, groupName);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, colour);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, defaultNodeType);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, minVersion);
VELTRA_SAME_LEADING_FIELD(NodePinInfoFields, ApiNodePinInfo, endVersion);
// boolInfo is the first byte a plug-in's view of a pin may not reach.
static_assert(sizeof(ApiNodePinInfo) <= offsetof(NodePinInfoFields, boolInfo));

#undef VELTRA_SAME_LEADING_FIELD

namespace {

// The result can be null: attributeInfo and nodePinInfo test it before they index, while nodeInfo
// lets the null pass through the cast unchanged.
const NodeInfo* registeredNodeInfo(NodeType type) { return ItemRegistry::instance().nodeInfo(type); }

const NodeGraphInfo* registeredGraphInfo(NodeGraphType type) { return ItemRegistry::instance().graphInfo(type); }

// The first element of a list, or null for an empty one.
template <typename T>
const T* firstTypeOrNull(const std::vector<T>& list) {
    // data() of an empty vector need not be null, so the empty case is decided here and a caller
    // can rely on null going with a count of 0.
    return list.empty() ? nullptr : list.data();
}

}  // namespace

const ApiNodeInfo* ApiInfo::nodeInfo(NodeType type) { return asApiNodeInfo(registeredNodeInfo(type)); }

const ApiNodeGraphInfo* ApiInfo::graphInfo(NodeGraphType type) {
    return asApiNodeGraphInfo(registeredGraphInfo(type));
}

const ApiAttributeInfo* ApiInfo::attributeInfo(NodeType type, uint32_t index) {
    const NodeInfo* info = registeredNodeInfo(type);
    // The index is used as it comes and must be below attributeInfoCount of the same type: with a
    // count of 3, 0 to 2 are valid. Only a missing type gives null.
    return info != nullptr ? asApiAttributeInfo(info->attributeInfos[index]) : nullptr;
}

const ApiAttributeInfo* ApiInfo::attributeInfo(NodeGraphType type, uint32_t index) {
    const NodeGraphInfo* info = registeredGraphInfo(type);
    // The limit here is the graph record's own attributeInfoCount.
    return info != nullptr ? asApiAttributeInfo(info->attributeInfos[index]) : nullptr;
}

const ApiNodePinInfo* ApiInfo::nodePinInfo(NodeType type, uint32_t index) {
    const NodeInfo* info = registeredNodeInfo(type);
    // Each pin has to be fetched by its index, below pinInfoCount. The record handed out is
    // shorter than a NodePinInfo, so adding 1 to the returned pointer would not reach the next
    // pin.
    return info != nullptr ? asApiNodePinInfo(info->pinInfos[index]) : nullptr;
}

void ApiInfo::getCompatibleTypes(NodePinType pinType, const NodeGraphType*& graphTypes, size_t& graphTypeCount,
                                 const NodeType*& nodeTypes, size_t& nodeTypeCount) {
    // The lists outlive the call because the caller gets pointers into them; they stay good until
    // the next call on the same thread, which clears and refills both.
    thread_local std::vector<NodeGraphType> graphs;
    thread_local std::vector<NodeType> nodes;
    graphs.clear();
    nodes.clear();
    ItemRegistry::instance().compatibleTypes(pinType, graphs, nodes);
    // The pointers are taken only after the registry has filled the lists, since a growing vector
    // may move its elements. With two graph types and no node type found, the caller gets two
    // elements and a count of 2, then null and 0.
    graphTypes = firstTypeOrNull(graphs);
    graphTypeCount = graphs.size();
    nodeTypes = firstTypeOrNull(nodes);
    nodeTypeCount = nodes.size();
}

}  // namespace Veltra
