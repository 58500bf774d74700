// What plug-ins can learn about the running application and its node model: version and name, operating
// system and processor, the static descriptions of node, graph, attribute and pin types, the names of every
// enumerator and their reverse look-up, the types that can feed a pin type, and the render-pass table.
//
// Descriptions are the model's own records seen through their leading fields; they live as long as the
// process and are never freed. Names are the registries' texts and live as long. A look-up that fails is
// logged by the registry and answers "", 0 or a fallback record. Texts and arrays that an operation builds
// (osVersionInfo, cpuInfo, getCompatibleTypes) belong to the calling thread and stay valid until the same
// operation is called again on that thread.
#ifndef VELTRA_API_INFO_H
#define VELTRA_API_INFO_H

#include <cstddef>
#include <cstdint>

#include "veltra/ApiTypes.h"
#include "veltra/RenderPassId.h"

namespace Veltra {

class ApiItem;

// The leading fields of the model's description of a node type, in its order and types.
struct ApiNodeInfo {
    NodeType type;
    NodePinType outputType;
    bool isLinker;
    bool isOutputLinker;
    bool takesPinDefaultValues;
    bool evaluatesPins;
    bool isInternal;
    const char* category;  // "|Level|...|Name"
    const char* defaultName;
    uint32_t attributeInfoCount;
    uint32_t pinInfoCount;
    int32_t iconId;
    uint32_t colour;  // ARGB
};

// The leading fields of the model's description of a graph type.
struct ApiNodeGraphInfo {
    NodeGraphType type;
    NodePinType outputType;
    const char* category;
    const char* defaultName;
    bool isInspectable;
    bool isInternal;
    uint32_t attributeInfoCount;
    int32_t iconId;
    uint32_t colour;  // ARGB
};

// The leading fields of the model's description of a static input pin.
struct ApiNodePinInfo {
    PinId id;
    NodePinType type;
    const char* name;  // the plain name
    const char* label;
    const char* description;
    const char* groupName;  // "" when none
    uint32_t colour;        // ARGB
    NodeType defaultNodeType;
    // Valid in the scene versions minVersion <= v < endVersion.
    uint32_t minVersion;
    uint32_t endVersion;
};

// One row of the render-pass table.
struct ApiRenderPassDefinition {
    RenderPassId renderPassId;
    PinId pinId;  // the enabling pin of the render passes node; P_UNKNOWN for the beauty pass
    const char* name;
    const char* shortName;
    const char* description;
    bool isInfo;
    bool isGreyscale;
    BlendingModeId blendingMode;
    RenderPassGroupId group;
    const char* blendingModeName;
    const char* groupName;
};

class VELTRA_API ApiInfo {
public:
    ApiInfo() = delete;

    // Application and system.
    // 3040000.
    static int32_t veltraVersion();
    // "VeltraRender 3.04"; the same text at the same address on every call.
    static const char* veltraName();
    // "Linux " and the three numbers of the kernel release, then " 64-bit" or " 32-bit".
    static const char* osVersionInfo();
    // Read afresh on every call: vendor and model texts (through the outputs that are not null), the clock in
    // kHz and the number of physical cores; a value the system does not report is 0 or "".
    static void cpuInfo(const char** vendor, const char** model, uint32_t& clockKHz, uint32_t& cores);

    // Type descriptions: null for a type that is not registered.
    static const ApiNodeInfo* nodeInfo(NodeType type);
    static const ApiNodeGraphInfo* graphInfo(NodeGraphType type);
    // The description at the index of the type's attribute list; an index past the list is logged and gives
    // the null attribute info (id A_UNKNOWN).
    static const ApiAttributeInfo* attributeInfo(NodeType type, uint32_t index);
    static const ApiAttributeInfo* attributeInfo(NodeGraphType type, uint32_t index);
    // The static pin at the index; an index past the pins is logged and gives the null pin info.
    static const ApiNodePinInfo* nodePinInfo(NodeType type, uint32_t index);
    // The graph and node types whose output fits a pin of the type; an empty list is null with count 0.
    static void getCompatibleTypes(NodePinType pinType, const NodeGraphType*& graphTypes, size_t& graphTypeCount,
                                   const NodeType*& nodeTypes, size_t& nodeTypeCount);

    // Names and ids. Look-ups by name compare bytes exactly; a null name is one that is not registered.
    static const char* getAttributeTypeName(AttributeType type);
    static const char* getPinTypeName(NodePinType type);
    static const char* getGraphTypeName(NodeGraphType type);
    static const char* getNodeTypeName(NodeType type);
    // The NT_ name of a node's type or the GT_ name of a graph's type; a null handle stands for the null item.
    static const char* getItemTypeName(const ApiItem& item);
    // The plain name, as in scene files and scripts ("value").
    static const char* getAttributeName(AttributeId id);
    static AttributeId getAttributeId(const char* name);
    // The A_ name, of an id or of a plain name.
    static const char* getAttributeIdName(AttributeId id);
    static const char* getAttributeIdName(const char* name);
    static const char* getPinName(PinId id);
    static PinId getPinId(const char* name);
    static const char* getPinIdName(PinId id);
    static const char* getPinIdName(const char* name);

    // Render passes.
    // Never null: an id not in the table is logged and gives the first row.
    static const ApiRenderPassDefinition* renderPassInfo(RenderPassId id);
    static const char* renderPassName(RenderPassId id);
    static const char* renderPassShortName(RenderPassId id);
    static PinId renderPassIdToPinId(RenderPassId id);
    // Null (logged) for a value outside the enumeration.
    static const char* renderPassGroupName(RenderPassGroupId group);
    static const char* renderPassBlendingModeName(BlendingModeId mode);
    // A pin that enables no pass is logged and gives 0.
    static RenderPassId pinIdToRenderPassId(PinId pinId);
    // False with pinId 0 for a pass not in the table; nothing is logged.
    static bool findPinIdForRenderPassId(RenderPassId id, PinId& pinId);
    // False with passId untouched for a pin that enables no pass; nothing is logged.
    static bool findRenderPassIdForPinId(PinId pinId, RenderPassId& passId);
    // Every render pass id in table order; the array lives as long as the process.
    static const RenderPassId* getAllRenderPassIds(size_t& count);
};

}  // namespace Veltra

#endif  // VELTRA_API_INFO_H
