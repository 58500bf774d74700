// The table of every render pass the system can produce: id, enabling pin of the render passes node, names,
// description, kind, blending and group. Built once on first use from any thread, read-only afterwards; the
// rows and texts stay valid for the life of the process.
#pragma once

#include <cstdint>
#include <vector>

#include "nodes/ModelTypes.h"
#include "render/passes/RenderPassId.h"

struct RenderPassDefinition {
    // Looks up the blending and group names; a value missing from its enumeration logs "Enum id %d not found"
    // and leaves the name null.
    RenderPassDefinition(Veltra::RenderPassId renderPassId, Veltra::PinId pinId, const char* name,
                         const char* shortName, const char* description, bool isInfo, bool isGreyscale,
                         Veltra::BlendingModeId blendingMode, Veltra::RenderPassGroupId group);

    Veltra::RenderPassId renderPassId;
    Veltra::PinId pinId;  // P_UNKNOWN for the beauty pass, which is always rendered
    const char* name;
    const char* shortName;
    const char* description;
    bool isInfo;
    bool isGreyscale;
    Veltra::BlendingModeId blendingMode;
    Veltra::RenderPassGroupId group;
    const char* blendingModeName;
    const char* groupName;
};

// The rows in table order; stores the row count (56) when count is given.
const RenderPassDefinition* getRenderPassTable(uint32_t* count = nullptr);

// The row of an id; an unknown id logs "render pass ID %d not found" and gives the beauty row.
const RenderPassDefinition& getRenderPassDefinition(Veltra::RenderPassId id);
const char* getRenderPassName(Veltra::RenderPassId id);
const char* getRenderPassShortName(Veltra::RenderPassId id);
// Whether the pass's image has two channels (value, alpha) rather than four; an unknown id logs as above.
bool isGreyscaleRenderPass(Veltra::RenderPassId id);

// Names of the two small enumerations; an unknown value logs "Enum id %d not found" and gives null.
const char* getRenderPassGroupName(Veltra::RenderPassGroupId group);
const char* getRenderPassBlendingModeName(Veltra::BlendingModeId mode);

// True with the pass of a pin; false (out-argument untouched) for a pin of no pass. Logs nothing.
bool findRenderPassIdForPinId(Veltra::PinId pinId, Veltra::RenderPassId& passId);
// True with the pass's pin (P_UNKNOWN for the beauty pass); false with P_UNKNOWN for an unknown id.
bool findPinIdForRenderPassId(Veltra::RenderPassId passId, Veltra::PinId& pinId);
// The pass of a pin; a pin of no pass logs "invalid pin ID %d" and gives the beauty pass.
Veltra::RenderPassId pinIdToRenderPassId(Veltra::PinId pinId);

// All ids in table order; stores the count (56).
const Veltra::RenderPassId* getAllRenderPassIds(uint32_t& count);

// Writes the ids with their positions and names to the log as a boxed table.
void logRenderPassIds(const std::vector<Veltra::RenderPassId>& ids);
