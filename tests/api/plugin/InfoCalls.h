// The table through which the host calls ApiInfo from inside the test plug-in: each entry is a function of
// the plug-in that makes exactly that one call, and the table names every member of ApiInfo, so the plug-in
// only opens when the host exports all of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"

namespace Veltra {

struct InfoCalls {
    int32_t (*veltraVersion)();
    const char* (*veltraName)();
    const char* (*osVersionInfo)();
    void (*cpuInfo)(const char**, const char**, uint32_t&, uint32_t&);

    const ApiNodeInfo* (*nodeInfo)(NodeType);
    const ApiNodeGraphInfo* (*graphInfo)(NodeGraphType);
    const ApiAttributeInfo* (*nodeAttributeInfo)(NodeType, uint32_t);
    const ApiAttributeInfo* (*graphAttributeInfo)(NodeGraphType, uint32_t);
    const ApiNodePinInfo* (*nodePinInfo)(NodeType, uint32_t);
    void (*getCompatibleTypes)(NodePinType, const NodeGraphType*&, size_t&, const NodeType*&, size_t&);

    const char* (*getAttributeTypeName)(AttributeType);
    const char* (*getPinTypeName)(NodePinType);
    const char* (*getGraphTypeName)(NodeGraphType);
    const char* (*getNodeTypeName)(NodeType);
    const char* (*getItemTypeName)(const ApiItem*);
    const char* (*getAttributeName)(AttributeId);
    AttributeId (*getAttributeId)(const char*);
    const char* (*getAttributeIdName)(AttributeId);
    const char* (*getAttributeIdNameOfName)(const char*);
    const char* (*getPinName)(PinId);
    PinId (*getPinId)(const char*);
    const char* (*getPinIdName)(PinId);
    const char* (*getPinIdNameOfName)(const char*);

    const ApiRenderPassDefinition* (*renderPassInfo)(RenderPassId);
    const char* (*renderPassName)(RenderPassId);
    const char* (*renderPassShortName)(RenderPassId);
    PinId (*renderPassIdToPinId)(RenderPassId);
    const char* (*renderPassGroupName)(RenderPassGroupId);
    const char* (*renderPassBlendingModeName)(BlendingModeId);
    RenderPassId (*pinIdToRenderPassId)(PinId);
    bool (*findPinIdForRenderPassId)(RenderPassId, PinId&);
    bool (*findRenderPassIdForPinId)(PinId, RenderPassId&);
    const RenderPassId* (*getAllRenderPassIds)(size_t&);
};

}  // namespace Veltra
