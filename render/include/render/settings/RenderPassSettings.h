// The render pass settings: four settings objects follow the one render passes node and split it into the
// enabled beauty passes, the enabled info passes with their parameters, the info passes' sample target and
// the values pass tonemapping uses, so that a change of one part does not look like a change of another.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "nodes/ModelTypes.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/settings/RenderSettings.h"

// The enabled beauty passes (always with the beauty pass itself) and whether motion blur is rendered.
class RenderPassBeautyData : public RefCounter, public Serializable {
public:
    bool motionBlur = true;
    RenderPassIdSet passes;

    // The order of the pass lists does not count.
    bool operator==(const RenderPassBeautyData& other) const {
        return motionBlur == other.motionBlur && passes.sameIds(other.passes);
    }

    // 1 flag byte, a uint32 count, then the ids as int32 in list order.
    uint32_t serializedSize() const override { return 5 + 4 * passes.size(); }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

// The parameters of the info passes; their byte form is 16 bytes (byte 9 always 0).
struct RenderPassInfoParams {
    int32_t uvSet = 0;
    float aoDistance = 0;
    bool aoAlphaShadows = false;
    bool distributedTracing = false;
    bool bump = false;
    float opacityThreshold = 0;

    static constexpr uint32_t kByteSize = 16;
    std::array<uint8_t, kByteSize> bytes() const;
    void write(uint8_t*& cursor) const;
    void read(const uint8_t*& cursor);
};

class RenderPassInfoData : public RefCounter, public Serializable {
public:
    RenderPassInfoParams params;
    RenderPassIdSet passes;

    // The parameter bytes compare byte for byte; the pass order does not count.
    bool operator==(const RenderPassInfoData& other) const {
        return params.bytes() == other.params.bytes() && passes.sameIds(other.passes);
    }

    // Only the 16 parameter bytes; reading leaves the pass list as it is.
    uint32_t serializedSize() const override { return RenderPassInfoParams::kByteSize; }
    void serialize(uint8_t*& cursor) const override { params.write(cursor); }
    void deserialize(const uint8_t*& cursor) override { params.read(cursor); }
};

// The maximum samples per pixel of the info passes.
class RenderPassTargetData : public RefCounter, public Serializable {
public:
    int32_t infoMaxSamples = 0;

    uint32_t serializedSize() const override { return 4; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

struct RenderPassTonemapSettingsPod {
    bool raw = false;
    bool postProcessingPass = false;
    bool postProcEnvironment = false;
    float zDepthMax = 0;
    float uvMax = 0;
    float maxSpeed = 0;
};

class RenderPassTonemapSettings : public RefCounter, public RenderPassTonemapSettingsPod {};

// The pass pins of the render passes node in declared order, each with its pass.
const std::vector<std::pair<Veltra::PinId, Veltra::RenderPassId>>& renderPassPinsInDeclaredOrder();

// Compares first: the record and its stamp stay while the enabled beauty passes and motion blur are unchanged.
class RenderPassBeautySetter : public Veltra::RenderSettings<RenderPassBeautyData> {
public:
    RenderPassBeautySetter();

protected:
    void extract() override;
};

// Compares first.
class RenderPassInfoSetter : public Veltra::RenderSettings<RenderPassInfoData> {
public:
    RenderPassInfoSetter();

protected:
    void extract() override;
};

// Always writes: every extracting refresh gives the record the new stamp.
class RenderPassTargetSetter : public Veltra::RenderSettings<RenderPassTargetData> {
public:
    RenderPassTargetSetter();

protected:
    void extract() override;
};

// Always writes.
class RenderPassTonemapSetter : public Veltra::RenderSettings<RenderPassTonemapSettings> {
public:
    RenderPassTonemapSetter();

protected:
    void extract() override;
};
