// The model's descriptions of node, graph, pin and attribute types seen as the API's records of their leading
// fields (veltra/ApiInfo.h, veltra/ApiTypes.h); the static_asserts that keep them in step are in
// ApiInfoDescriptions.cpp.
#pragma once

#include "nodes/AttributeInfo.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

inline const ApiNodeInfo* asApiNodeInfo(const NodeInfo* info) { return reinterpret_cast<const ApiNodeInfo*>(info); }

inline const ApiNodeGraphInfo* asApiNodeGraphInfo(const NodeGraphInfo* info) {
    return reinterpret_cast<const ApiNodeGraphInfo*>(info);
}

inline const ApiNodePinInfo* asApiNodePinInfo(const NodePinInfo& info) {
    return reinterpret_cast<const ApiNodePinInfo*>(static_cast<const NodePinInfoFields*>(&info));
}

// The same record seen as ApiItem::attrInfo sees it.
inline const ApiAttributeInfo* asApiAttributeInfo(const AttributeInfo& info) {
    return reinterpret_cast<const ApiAttributeInfo*>(&info);
}

}  // namespace Veltra
