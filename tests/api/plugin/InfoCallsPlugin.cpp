// The test plug-in's ApiInfo calls: one entry per member, each making only that call.
#include "InfoCalls.h"
#include "PluginChecks.h"

using namespace Veltra;

namespace {

// The entries are matched to the fields of InfoCalls by position alone. Swapping two of the same
// signature, such as renderPassName and renderPassShortName, still compiles and sends the host to
// the wrong call, and an entry left off the end would be a null pointer. The lambdas capture
// nothing, which lets them convert to plain function pointers. Their parameter types also pick the
// overload, as with attributeInfo for nodes and for graphs. The entry for getItemTypeName
// dereferences its pointer, so it needs a real item.
const InfoCalls infoCalls = {
    [] { return ApiInfo::veltraVersion(); },
    [] { return ApiInfo::veltraName(); },
    [] { return ApiInfo::osVersionInfo(); },
    [](const char** vendor, const char** model, uint32_t& clock, uint32_t& cores) {
        // The results come back through the caller's own pointers and references, so all four must
        // refer to live variables.
        ApiInfo::cpuInfo(vendor, model, clock, cores);
    },

    [](NodeType type) { return ApiInfo::nodeInfo(type); },
    [](NodeGraphType type) { return ApiInfo::graphInfo(type); },
    [](NodeType type, uint32_t index) { return ApiInfo::attributeInfo(type, index); },
    [](NodeGraphType type, uint32_t index) { return ApiInfo::attributeInfo(type, index); },
    [](NodeType type, uint32_t index) { return ApiInfo::nodePinInfo(type, index); },
    [](NodePinType type, const NodeGraphType*& graphs, size_t& graphCount, const NodeType*& nodes,
       size_t& nodeCount) { ApiInfo::getCompatibleTypes(type, graphs, graphCount, nodes, nodeCount); },

    [](AttributeType type) { return ApiInfo::getAttributeTypeName(type); },
    [](NodePinType type) { return ApiInfo::getPinTypeName(type); },
    [](NodeGraphType type) { return ApiInfo::getGraphTypeName(type); },
    [](NodeType type) { return ApiInfo::getNodeTypeName(type); },
    [](const ApiItem* item) { return ApiInfo::getItemTypeName(*item); },
    [](AttributeId id) { return ApiInfo::getAttributeName(id); },
    [](const char* name) { return ApiInfo::getAttributeId(name); },
    [](AttributeId id) { return ApiInfo::getAttributeIdName(id); },
    [](const char* name) { return ApiInfo::getAttributeIdName(name); },
    [](PinId id) { return ApiInfo::getPinName(id); },
    [](const char* name) { return ApiInfo::getPinId(name); },
    [](PinId id) { return ApiInfo::getPinIdName(id); },
    [](const char* name) { return ApiInfo::getPinIdName(name); },

    [](RenderPassId id) { return ApiInfo::renderPassInfo(id); },
    [](RenderPassId id) { return ApiInfo::renderPassName(id); },
    [](RenderPassId id) { return ApiInfo::renderPassShortName(id); },
    [](RenderPassId id) { return ApiInfo::renderPassIdToPinId(id); },
    [](RenderPassGroupId group) { return ApiInfo::renderPassGroupName(group); },
    [](BlendingModeId mode) { return ApiInfo::renderPassBlendingModeName(mode); },
    [](PinId pin) { return ApiInfo::pinIdToRenderPassId(pin); },
    [](RenderPassId id, PinId& pin) { return ApiInfo::findPinIdForRenderPassId(id, pin); },
    [](PinId pin, RenderPassId& id) { return ApiInfo::findRenderPassIdForPinId(pin, id); },
    [](size_t& count) { return ApiInfo::getAllRenderPassIds(count); },
};

}  // namespace

// The table is a static object of the plug-in. The host must not free it, nor use it or its
// functions once the plug-in is unloaded.
VELTRA_PLUGIN_EXPORT const InfoCalls* veltraTestInfoCalls() { return &infoCalls; }
