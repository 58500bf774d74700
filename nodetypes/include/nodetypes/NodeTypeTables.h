// The pin and attribute tables of the built-in node types, generated from their description tables. The node
// type descriptions take their pins and attributes from here; the arrays are built on first use (from any
// thread) and live until exit.
#pragma once

#include <cstdint>
#include <span>

#include "nodes/AttributeInfo.h"
#include "nodes/ModelTypes.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

struct NodeTypeTables {
    NodeType type;
    const NodePinInfo* (*pinInfos)(uint32_t& count);
    const AttributeInfo* (*attributeInfos)(uint32_t& count);
};

// The tables of a type, or null when the type has no generated tables.
const NodeTypeTables* findNodeTypeTables(NodeType type);
// Every type with generated tables, in the order of the description tables.
std::span<const NodeTypeTables> allNodeTypeTables();

// Thin lens camera defaults derived from the default position (0, 0.5, 1), target (0, 0, 0) and field of view.
float thinLensFocalDepthDefault();
float thinLensScaleOfViewDefault();

}  // namespace Veltra
