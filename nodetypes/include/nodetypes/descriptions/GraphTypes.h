// The built-in graph type descriptions, the description of the scripted graphs' input node type and the
// standard pin descriptions that scripted graphs give to their input linkers. All are built while the
// process loads; the descriptions with a creator are registered with the ItemRegistry.
#pragma once

#include <span>

#include "nodes/NodeInfo.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

// Builds every description below in its fixed order. Runs once; later calls do nothing.
void registerBuiltInGraphTypes();

// Internal descriptions without a creator; only their graph classes use them.
const NodeGraphInfo& appSettingsGraphInfo();
const NodeGraphInfo& previewSettingsGraphInfo();
const NodeGraphInfo& projectSettingsGraphInfo();
// The description of root graphs ("Root") is the node model's rootGraphInfo() (nodes/NodeGraph.h).

// Registered descriptions.
const NodeGraphInfo& geometryArchiveGraphInfo();
const NodeGraphInfo& scriptedGraphInfo();
const NodeGraphInfo& scriptStorageGraphInfo();
const NodeGraphInfo& renderJobGraphInfo();

// NT_SCRIPT_INPUT, the input node inside every scripted graph (internal).
const NodeInfo& scriptInputNodeInfo();

// One pin description per value pin type (bool, enum, float, int, texture, string, transform), in that order.
std::span<const NodePinInfo> standardInputPinInfos();
// The standard description of a pin type; null for the pin types without one.
const NodePinInfo* standardInputPinInfo(NodePinType type);

}  // namespace Veltra
