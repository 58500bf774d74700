// The four render pass settings objects and the byte forms of their records.
#include "render/settings/RenderPassSettings.h"

#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodePin.h"
#include "render/passes/RenderPassTable.h"
#include "render/settings/ByteCursor.h"

using namespace Veltra;

// Turns the pins of one render passes node into four separate records, and gives three of them a
// byte form. The beauty and info setters walk the same cached list of pass pins and split it by
// pass id, while the target and tonemap setters read a few single pins. Readers and writers of the
// byte forms must agree on field order, as no tags are stored.
void RenderPassBeautyData::serialize(uint8_t*& cursor) const {
    ByteCursor::writeBool(cursor, motionBlur);
    ByteCursor::writeU32(cursor, passes.size());
    for (RenderPassId id : passes) ByteCursor::writeI32(cursor, id);
}

void RenderPassBeautyData::deserialize(const uint8_t*& cursor) {
    motionBlur = ByteCursor::readBool(cursor);
    const uint32_t count = ByteCursor::readU32(cursor);
    // The record may already hold passes, and they would mix with the ones read. Ids go through
    // add, so a repeated id in the bytes is kept once and the set can end up smaller than count.
    passes.clear();
    for (uint32_t i = 0; i < count; ++i) passes.add(static_cast<RenderPassId>(ByteCursor::readI32(cursor)));
}

void RenderPassInfoParams::write(uint8_t*& cursor) const {
    ByteCursor::writeI32(cursor, uvSet);
    ByteCursor::writeFloat(cursor, aoDistance);
    ByteCursor::writeBool(cursor, aoAlphaShadows);
    // A zero filler byte that read consumes and drops; both sides need it, or each later field
    // would shift by one byte.
    ByteCursor::writeU8(cursor, 0);
    ByteCursor::writeBool(cursor, distributedTracing);
    ByteCursor::writeBool(cursor, bump);
    ByteCursor::writeFloat(cursor, opacityThreshold);
}

void RenderPassInfoParams::read(const uint8_t*& cursor) {
    uvSet = ByteCursor::readI32(cursor);
    aoDistance = ByteCursor::readFloat(cursor);
    aoAlphaShadows = ByteCursor::readBool(cursor);
    ByteCursor::readU8(cursor);
    distributedTracing = ByteCursor::readBool(cursor);
    bump = ByteCursor::readBool(cursor);
    opacityThreshold = ByteCursor::readFloat(cursor);
}

std::array<uint8_t, RenderPassInfoParams::kByteSize> RenderPassInfoParams::bytes() const {
    std::array<uint8_t, kByteSize> result{};
    uint8_t* cursor = result.data();
    write(cursor);
    return result;
}

void RenderPassTargetData::serialize(uint8_t*& cursor) const { ByteCursor::writeI32(cursor, infoMaxSamples); }

void RenderPassTargetData::deserialize(const uint8_t*& cursor) { infoMaxSamples = ByteCursor::readI32(cursor); }

// The list is built on the first call and kept for the life of the program, so the registry must
// know the render passes node by then: an empty result is kept as well. The order is that of the
// node's pin infos for the current scene version.
const std::vector<std::pair<PinId, RenderPassId>>& renderPassPinsInDeclaredOrder() {
    static const std::vector<std::pair<PinId, RenderPassId>> pins = [] {
        std::vector<std::pair<PinId, RenderPassId>> result;
        const NodeInfo* info = ItemRegistry::instance().nodeInfo(NT_RENDER_PASSES);
        if (info == nullptr) return result;
        for (const NodePinInfo* pinInfo : info->pinInfos.setForVersion(kCurrentSceneVersion).infos()) {
            RenderPassId pass;
            // Pins that stand for no pass, such as plain parameters, are left out here.
            if (findRenderPassIdForPinId(pinInfo->id, pass)) result.emplace_back(pinInfo->id, pass);
        }
        return result;
    }();
    return pins;
}

namespace {

// Splits the passes between two setters: id 999 would go to the beauty setter, id 1000 to the info
// setter.
constexpr RenderPassId kFirstInfoPass = static_cast<RenderPassId>(1000);

}  // namespace

RenderPassBeautySetter::RenderPassBeautySetter() { initDefaults(NT_RENDER_PASSES); }

void RenderPassBeautySetter::extract() {
    RenderPassBeautyData value;
    // The beauty pass is in the set whatever the pins say, and it comes first.
    value.passes.add(RENDER_PASS_BEAUTY);
    for (const auto& [pinId, pass] : renderPassPinsInDeclaredOrder()) {
        // The post-processing pin is read by the tonemap setter instead, so switching it doesn't
        // alter the set of beauty passes.
        if (pinId == P_RENDER_PASS_POST_PROCESSING || pass >= kFirstInfoPass) continue;
        if (readBool(pinId)) value.passes.add(pass);
    }
    // Inverted on purpose of the record's meaning: with the motion vector pass switched on,
    // motionBlur becomes false.
    value.motionBlur = !readBool(P_RENDER_PASS_MOTION_VECTOR);
    storeIfChanged(value);
}

RenderPassInfoSetter::RenderPassInfoSetter() { initDefaults(NT_RENDER_PASSES); }

// The parameters are read even when no info pass is on, so the record can change while its pass
// set stays empty.
void RenderPassInfoSetter::extract() {
    RenderPassInfoData value;
    for (const auto& [pinId, pass] : renderPassPinsInDeclaredOrder()) {
        if (pass < kFirstInfoPass) continue;
        if (readBool(pinId)) value.passes.add(pass);
    }
    value.params.uvSet = readInt(P_UV_SET);
    value.params.aoDistance = readFloat(P_AO_DISTANCE);
    value.params.aoAlphaShadows = readBool(P_AO_ALPHA_SHADOWS);
    value.params.distributedTracing = readBool(P_DISTRUBUTED_TRACING);
    value.params.bump = readBool(P_BUMP);
    value.params.opacityThreshold = readFloat(P_OPACITY);
    storeIfChanged(value);
}

RenderPassTargetSetter::RenderPassTargetSetter() { initDefaults(NT_RENDER_PASSES); }

void RenderPassTargetSetter::extract() {
    // Written in place, unlike the beauty and info records, which are built in a local value and
    // handed to storeIfChanged.
    RenderPassTargetData* data = writableData();
    data->infoMaxSamples = readInt(P_RENDER_PASS_INFO_MAX_SAMPLES);
}

RenderPassTonemapSetter::RenderPassTonemapSetter() { initDefaults(NT_RENDER_PASSES); }

void RenderPassTonemapSetter::extract() {
    RenderPassTonemapSettings* data = writableData();
    data->raw = readBool(P_RENDER_PASSES_RAW);
    data->postProcessingPass = readBool(P_RENDER_PASS_POST_PROCESSING);
    data->postProcEnvironment = readBool(P_POST_PROC_ENVIRONMENT);
    data->zDepthMax = readFloat(P_Z_DEPTH_MAX);
    data->uvMax = readFloat(P_UV_MAX);
    data->maxSpeed = readFloat(P_MAX_SPEED);
}
