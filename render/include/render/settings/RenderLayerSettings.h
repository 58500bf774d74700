// The render layer settings: the four values of the render layer node as one 16-byte record.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "render/settings/RenderSettings.h"

enum RenderLayerMode : int32_t {
    RENDER_LAYER_MODE_NORMAL = 0,
    RENDER_LAYER_MODE_HIDE_INACTIVE_LAYERS = 1,
    RENDER_LAYER_MODE_ONLY_SIDE_EFFECTS = 2,
};

// Byte form: enabled (1 byte, 3 bytes 0), layerId (int32), invert (1 byte, 3 bytes 0), mode (int32).
class RenderLayerSettingsData : public RefCounter, public Serializable {
public:
    static constexpr uint32_t kByteSize = 16;

    bool enabled = false;
    int32_t layerId = 0;
    bool invert = false;
    int32_t mode = 0;

    std::array<uint8_t, kByteSize> bytes() const;
    bool operator==(const RenderLayerSettingsData& other) const { return bytes() == other.bytes(); }

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

// Compares first: edits that leave all four values as they were keep the record and its stamp.
class RenderLayerSettings : public Veltra::RenderSettings<RenderLayerSettingsData> {
public:
    RenderLayerSettings();

protected:
    void extract() override;
};
