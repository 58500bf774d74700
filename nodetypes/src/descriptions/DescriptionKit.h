// Shared building blocks of the description family files: the header row of a node type, the pin and
// attribute arrays handed to its NodeInfo, and the concatenation of attribute sets into one merged list.
//
// Each family file has one register function that describes its types as function-local statics. A type's
// static arrays come before its NodeInfo in the function, so they outlive the description that refers to
// them (the pins are referred to, the attributes copied):
//
//     static const NodePinInfo matGlossyPins[] = {
//         {P_DIFFUSE, "Diffuse", "", "", TexturePinInfo(0.7f), true},
//         ...
//     };
//     static const AttributeInfo matGlossyAttributes[] = {...};
//     static const NodeInfo matGlossyInfo = describeNodeType(
//         {NT_MAT_GLOSSY, PT_MATERIAL, "|Materials|Glossy", "Glossy material", 13, 0, GlossyMaterialNode::create},
//         pins(matGlossyPins), attributes(matGlossyAttributes));
//
// The comment above each description gives the pin and attribute counts the type has. Types that share pins
// pass the same array; merged attribute lists are std::vector rows built with concatenated(). Stand-alone
// pin templates are accessor functions (nodetypes/descriptions/PinTemplates.h) defined in the family file of
// their node type and called at the start of its register function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "nodes/AttributeInfo.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra::descriptions {

// The fixed part of a node type's description.
struct NodeTypeHeader {
    NodeType type;
    NodePinType outputType;
    const char* category;
    const char* defaultName;
    int32_t iconId;
    uint32_t flags;  // NodeInfoFlags
    NodeCreator creator;
};

// A static pin array and its length; the NodeInfo refers to it without copying.
struct PinArray {
    const NodePinInfo* infos = nullptr;
    uint32_t count = 0;
};

// An attribute array and its length; the NodeInfo copies it.
struct AttributeArray {
    const AttributeInfo* infos = nullptr;
    uint32_t count = 0;
};

inline PinArray noPins() { return {}; }

// The pins and the own attributes of a type as generated from the description tables; empty for a type
// without generated tables.
PinArray generatedPins(NodeType type);
AttributeArray generatedAttributes(NodeType type);
inline AttributeArray noAttributes() { return {}; }

// The static pins of the render passes node, built from the render pass table on first use.
PinArray renderPassesPins();

template <size_t N>
PinArray pins(const NodePinInfo (&infos)[N]) {
    return {infos, static_cast<uint32_t>(N)};
}

template <size_t N>
AttributeArray attributes(const AttributeInfo (&infos)[N]) {
    return {infos, static_cast<uint32_t>(N)};
}

inline AttributeArray attributes(const std::vector<AttributeInfo>& infos) {
    return {infos.data(), static_cast<uint32_t>(infos.size())};
}

// Builds the description in the caller's storage; one with a creator registers itself there.
inline NodeInfo describeNodeType(const NodeTypeHeader& header, PinArray pinArray = {},
                                 AttributeArray attributeArray = {}) {
    return NodeInfo(header.type, header.outputType, header.category, header.defaultName, header.iconId, header.flags,
                    header.creator, pinArray.infos, pinArray.count, attributeArray.infos, attributeArray.count);
}

// The rows of the tables one after the other, in the given order.
std::vector<AttributeInfo> concatenated(std::initializer_list<const AttributeInfoTable*> tables);

// The type's own rows first, then the rows of the tables.
std::vector<AttributeInfo> concatenated(AttributeArray own, std::initializer_list<const AttributeInfoTable*> tables);

template <size_t N>
std::vector<AttributeInfo> concatenated(const AttributeInfo (&own)[N],
                                        std::initializer_list<const AttributeInfoTable*> tables) {
    std::vector<AttributeInfo> rows(own, own + N);
    for (const AttributeInfo& row : concatenated(tables)) rows.push_back(row);
    return rows;
}

// The family register functions, called in this order by registerBuiltInNodeTypes.
void registerMaterialNodeTypes();
void registerProceduralTextureNodeTypes();
void registerTextureMappingNodeTypes();
void registerMediumEnvironmentNodeTypes();
void registerCameraNodeTypes();
void registerKernelNodeTypes();
void registerRenderSettingsNodeTypes();
void registerGeometryValueNodeTypes();
void registerLinkerNodeTypes();

}  // namespace Veltra::descriptions
