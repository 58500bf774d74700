// The post-processing settings: bloom, glare and spectral glare of the post-processing node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "render/settings/RenderSettings.h"

struct PostProcSettingsPod {
    int32_t postProcType;
    bool enabled;
    uint8_t padEnabled[3];
    float bloomPower;
    float glarePower;
    int32_t glareRayAmount;
    float glareAngle;
    float glareBlur;
    float spectralIntensity;
    float spectralShift;
};
static_assert(sizeof(PostProcSettingsPod) == 36);
static_assert(offsetof(PostProcSettingsPod, spectralShift) == 32);

// All 0 (post-processing off) when made by the constructor.
class PostProcSettingsData : public RefCounter, public PostProcSettingsPod {
public:
    PostProcSettingsData() : PostProcSettingsPod() {}
    bool operator==(const PostProcSettingsData& other) const;
};

// No default node: the defaults are the all-zero block. Every extraction gives the record a new stamp.
class PostProcSettings : public Veltra::RenderSettings<PostProcSettingsData> {
public:
    PostProcSettings() = default;

protected:
    void extract() override;
};
