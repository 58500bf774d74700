// The environment settings: the daylight or texture environment's values as one fixed 96-byte block, with
// the size and stamp of the importance-sampling distribution of its texture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "render/settings/EnvironmentCdf.h"
#include "render/settings/RenderSettings.h"

struct EnvironmentSettingsPod {
    int32_t envType;
    Veltra::Vec3<float> sunDirection;
    float turbidity;
    float power;
    int32_t model;
    Veltra::Vec3<float> skyColor;
    Veltra::Vec3<float> sunsetColor;
    float sunSize;
    bool isBlack;
    uint8_t padIsBlack[1];
    int16_t shaderEntry;
    Veltra::Vec2<int> cdfResolution;
    uint8_t padCdfResolution[4];
    uint64_t cdfStamp;
    int16_t shaderTag;
    uint8_t padShaderTag[2];
    float mediumRadius;
    bool visibleBackplate;
    bool visibleReflections;
    bool visibleRefractions;
    uint8_t padVisibility[5];
};
static_assert(sizeof(EnvironmentSettingsPod) == 96);
static_assert(offsetof(EnvironmentSettingsPod, shaderEntry) == 58);
static_assert(offsetof(EnvironmentSettingsPod, cdfResolution) == 60);
static_assert(offsetof(EnvironmentSettingsPod, cdfStamp) == 72);
static_assert(offsetof(EnvironmentSettingsPod, shaderTag) == 80);
static_assert(offsetof(EnvironmentSettingsPod, mediumRadius) == 84);
static_assert(offsetof(EnvironmentSettingsPod, visibleRefractions) == 90);

// Byte form: the 96-byte block. Made by the constructor: all 0 except sunSize 1, isBlack and shaderTag -2,
// a black environment.
class EnvironmentSettingsData : public RefCounter, public Serializable, public EnvironmentSettingsPod {
public:
    static constexpr int16_t kNoShader = -2;
    static constexpr uint32_t kByteSize = sizeof(EnvironmentSettingsPod);

    EnvironmentSettingsData();
    bool operator==(const EnvironmentSettingsData& other) const;
    const uint8_t* block() const {
        return reinterpret_cast<const uint8_t*>(static_cast<const EnvironmentSettingsPod*>(this));
    }

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

// The sun direction turned about the up axis by the north offset (a fraction of half a turn).
Veltra::Vec3<float> applyNorthOffset(Veltra::Vec3<float> direction, float northOffset);

// Every extraction gives the record a new stamp. The visible environment never counts as black.
class EnvironmentSettings : public Veltra::RenderSettings<EnvironmentSettingsData> {
public:
    explicit EnvironmentSettings(bool isVisibleEnvironment);

    void setShaderEntry(int16_t value, int64_t stamp);
    void setShaderTag(int16_t value, int64_t stamp);
    bool isVisibleEnvironment() const { return isVisibleEnvironment_; }
    const Veltra::EnvironmentCdf& cdf() const { return cdf_; }

protected:
    void extract() override;
    void onDefaultsApplied() override { cdf_.reset(); }

private:
    void extractCommon(EnvironmentSettingsData& data);

    bool isVisibleEnvironment_;
    Veltra::EnvironmentCdf cdf_;
};
