// ApiInfo: the render-pass table, its rows handed out as the table's own records.
#include <type_traits>

#include "render/passes/RenderPassTable.h"
#include "veltra/ApiInfo.h"

namespace Veltra {

// Gives plug-ins the render-pass table without copying it: renderPassInfo casts the address of a
// row, and the other methods pass their question to the table's functions. The cast relies on the
// checks made with this macro, which compare offset and type field by field. A field added to the
// records needs its line in that list.
#define VELTRA_SAME_PASS_FIELD(field)                                                                           \
    static_assert(offsetof(RenderPassDefinition, field) == offsetof(ApiRenderPassDefinition, field) &&           \
                  std::is_same_v<decltype(RenderPassDefinition::field), decltype(ApiRenderPassDefinition::field)>, \
                  "ApiRenderPassDefinition differs from RenderPassDefinition in " #field)
static_assert(std::is_standard_layout_v<RenderPassDefinition> && std::is_standard_layout_v<ApiRenderPassDefinition>);
VELTRA_SAME_PASS_FIELD(renderPassId);
VELTRA_SAME_PASS_FIELD(pinId);
VELTRA_SAME_PASS_FIELD(name);
VELTRA_SAME_PASS_FIELD(shortName);
VELTRA_SAME_PASS_FIELD(description);
VELTRA_SAME_PASS_FIELD(isInfo);
VELTRA_SAME_PASS_FIELD(isGreyscale);
VELTRA_SAME_PASS_FIELD(blendingMode);
VELTRA_SAME_PASS_FIELD(group);
VELTRA_SAME_PASS_FIELD(blendingModeName);
VELTRA_SAME_PASS_FIELD(groupName);
#undef VELTRA_SAME_PASS_FIELD
// Equal size, where the node descriptions only need a matching front part: the API record covers a
// whole row, and stepping a pointer moves equally far in both types.
static_assert(sizeof(ApiRenderPassDefinition) == sizeof(RenderPassDefinition));

const ApiRenderPassDefinition* ApiInfo::renderPassInfo(RenderPassId id) {
    return reinterpret_cast<const ApiRenderPassDefinition*>(&getRenderPassDefinition(id));
}

const char* ApiInfo::renderPassName(RenderPassId id) { return getRenderPassName(id); }

const char* ApiInfo::renderPassShortName(RenderPassId id) { return getRenderPassShortName(id); }

PinId ApiInfo::renderPassIdToPinId(RenderPassId id) { return getRenderPassDefinition(id).pinId; }

const char* ApiInfo::renderPassGroupName(RenderPassGroupId group) { return getRenderPassGroupName(group); }

const char* ApiInfo::renderPassBlendingModeName(BlendingModeId mode) { return getRenderPassBlendingModeName(mode); }

// The leading :: is needed: inside the member the plain name would find the member itself, which
// would then call itself without end. The two find methods below need it for the same reason.
RenderPassId ApiInfo::pinIdToRenderPassId(PinId pinId) { return ::pinIdToRenderPassId(pinId); }

bool ApiInfo::findPinIdForRenderPassId(RenderPassId id, PinId& pinId) {
    return ::findPinIdForRenderPassId(id, pinId);
}

bool ApiInfo::findRenderPassIdForPinId(PinId pinId, RenderPassId& passId) {
    return ::findRenderPassIdForPinId(pinId, passId);
}

const RenderPassId* ApiInfo::getAllRenderPassIds(size_t& count) {
    // The table counts in uint32_t, and a size_t cannot be bound to its reference, so the count
    // goes through a local.
    uint32_t rows = 0;
    const RenderPassId* ids = ::getAllRenderPassIds(rows);
    count = rows;
    return ids;
}

}  // namespace Veltra
