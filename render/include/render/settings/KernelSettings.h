// The kernel settings: the device kernel the kernel node chooses and its parameters as one fixed 144-byte
// block, the ambient-occlusion texture of a direct-lighting kernel, and the values of the kernel node that
// steer the render target's work distribution.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "render/settings/RenderSettings.h"

enum KernelGiMode : int32_t {
    GI_MODE_NONE = 0,
    GI_MODE_AMBIENT_OCCLUSION = 3,
    GI_MODE_DIFFUSE = 4,
};

enum InfoChannelType : int32_t {
    INFO_CHANNEL_GEOMETRIC_NORMAL = 0,
    INFO_CHANNEL_SHADING_NORMAL = 1,
    INFO_CHANNEL_POSITION = 2,
    INFO_CHANNEL_Z_DEPTH = 3,
    INFO_CHANNEL_MATERIAL_ID = 4,
    INFO_CHANNEL_TEXTURE_COORDINATE = 5,
    INFO_CHANNEL_TEXTURE_TANGENT = 6,
    INFO_CHANNEL_WIREFRAME = 7,
    INFO_CHANNEL_INTERPOLATED_VERTEX_NORMAL = 8,
    INFO_CHANNEL_OBJECT_LAYER_ID = 9,
    INFO_CHANNEL_AMBIENT_OCCLUSION = 10,
    INFO_CHANNEL_MOTION_VECTOR = 11,
    INFO_CHANNEL_RENDER_LAYER_ID = 12,
    INFO_CHANNEL_RENDER_LAYER_MASK = 13,
    INFO_CHANNEL_LIGHT_PASS_ID = 14,
    INFO_CHANNEL_TANGENT_NORMAL = 15,
    INFO_CHANNEL_OPACITY = 16,
    INFO_CHANNEL_BAKING_GROUP_ID = 17,
    INFO_CHANNEL_ROUGHNESS = 18,
    INFO_CHANNEL_INDEX_OF_REFRACTION = 19,
    INFO_CHANNEL_DIFFUSE_FILTER = 20,
    INFO_CHANNEL_REFLECTION_FILTER = 21,
    INFO_CHANNEL_REFRACTION_FILTER = 22,
    INFO_CHANNEL_TRANSMISSION_FILTER = 23,
    INFO_CHANNEL_OBJECT_LAYER_COLOR = 24,
};

// The block the device's render call reads: every byte is a member.
struct KernelSettingsPayload {
    int32_t kernelType;
    float rayEpsilon;
    float pathTermPower;
    float filterSize;
    float causticBlur;
    float giClamp;
    int32_t maxDiffuseDepth;
    int32_t maxGlossyDepth;
    bool alphaChannel;
    bool alphaShadows;
    bool keepEnvironment;
    uint8_t padKeepEnvironment[1];
    float coherentRatio;
    float rayMarchStepLength;
    bool staticNoise;
    bool deepEnable;
    uint8_t padDeepEnable[2];
    int32_t maxDepthSamples;
    float depthTolerance;
    int32_t specularDepth;
    int32_t glossyDepth;
    int32_t diffuseDepth;
    int32_t giMode;
    float aoDistance;
    float explorationStrength;
    float directLightImportance;
    int32_t maxRejects;
    int32_t infoChannelType;
    float zDepthMax;
    float uvMax;
    int32_t infoUvSet;
    float maxSpeed;
    float infoAoDistance;
    bool aoAlphaShadows;
    bool highlightBackfaces;
    bool distributedTracing;
    bool bump;
    float opacityThreshold;
    int32_t previewObjectType;
    float previewSize;
    int16_t previewRootEntry;
    bool previewFlag;
    uint8_t reserved[13];
};
static_assert(sizeof(KernelSettingsPayload) == 144);
static_assert(offsetof(KernelSettingsPayload, keepEnvironment) == 34);
static_assert(offsetof(KernelSettingsPayload, coherentRatio) == 36);
static_assert(offsetof(KernelSettingsPayload, staticNoise) == 44);
static_assert(offsetof(KernelSettingsPayload, maxDepthSamples) == 48);
static_assert(offsetof(KernelSettingsPayload, giMode) == 68);
static_assert(offsetof(KernelSettingsPayload, infoChannelType) == 88);
static_assert(offsetof(KernelSettingsPayload, aoAlphaShadows) == 112);
static_assert(offsetof(KernelSettingsPayload, opacityThreshold) == 116);
static_assert(offsetof(KernelSettingsPayload, previewRootEntry) == 128);
static_assert(offsetof(KernelSettingsPayload, previewFlag) == 130);

// Byte form: the 144-byte payload, then aoTextureEntry as two bytes little-endian. Equal records have equal
// payloads and the same AO texture node; the entry takes no part.
class KernelSettingsData : public RefCounter, public Serializable {
public:
    static constexpr int16_t kNoEntry = -2;
    static constexpr uint32_t kByteSize = sizeof(KernelSettingsPayload) + 2;

    KernelSettingsData() : payload() {}
    bool operator==(const KernelSettingsData& other) const;

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;

    KernelSettingsPayload payload;
    Veltra::Node* aoTextureNode = nullptr;  // not serialised
    int16_t aoTextureEntry = kNoEntry;
};

// The maximum diffuse and glossy depth of a direct-lighting kernel.
int32_t directLightingMaxDepth(int32_t specularDepth, int32_t glossyDepth, int32_t diffuseDepth, int32_t giMode);

// Compares first. Without a kernel node the defaults are the info-channel kernel's.
class KernelSettings : public Veltra::RenderSettings<KernelSettingsData> {
public:
    KernelSettings();

    int32_t maxSamples() const { return maxSamples_; }
    int32_t parallelSamples() const { return parallelSamples_; }
    int32_t maxTileSamples() const { return maxTileSamples_; }
    bool minimizeNetTraffic() const { return minimizeNetTraffic_ != 0; }

    // The current record's AO texture node (the scene graph compiles it as a root item).
    Veltra::Node* aoTextureNode();
    // Stores the shader-table entry of the AO texture; an unchanged entry writes nothing.
    void setAoTextureEntry(int16_t value, int64_t stamp);

protected:
    void extract() override;
    void onDefaultsApplied() override;

private:
    int32_t maxSamples_ = 0;
    int32_t parallelSamples_ = 0;
    int32_t maxTileSamples_ = 0;
    int32_t minimizeNetTraffic_ = 0;
};

// The kernel part of a material preview job's data: the preview kernel's record, the image size and the
// sample target. The compiled shader tables of the previewed item are kept beside it by the preview job.
struct PreviewKernelData {
    KernelSettingsData kernel;
    Veltra::Vec2<int> previewResolution{0, 0};
    int32_t previewMaxSamples = 0;

    // The values of a fresh material preview kernel node, 32 samples, 50 x 50 pixels, size 1, alpha off.
    void loadDefaults();
    void setParameters(int32_t maxSamples, bool alphaChannel, float size);
};
