// The kernel settings object, the direct-lighting depth rule and the preview kernel data.
#include "render/settings/KernelSettings.h"

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/settings/ByteCursor.h"

using namespace Veltra;

bool KernelSettingsData::operator==(const KernelSettingsData& other) const {
    return std::memcmp(&payload, &other.payload, sizeof(payload)) == 0 && aoTextureNode == other.aoTextureNode;
}

void KernelSettingsData::serialize(uint8_t*& cursor) const {
    std::memcpy(cursor, &payload, sizeof(payload));
    cursor += sizeof(payload);
    const uint16_t entry = static_cast<uint16_t>(aoTextureEntry);
    ByteCursor::writeU8(cursor, static_cast<uint8_t>(entry & 0xFF));
    ByteCursor::writeU8(cursor, static_cast<uint8_t>(entry >> 8));
}

void KernelSettingsData::deserialize(const uint8_t*& cursor) {
    std::memcpy(&payload, cursor, sizeof(payload));
    cursor += sizeof(payload);
    const uint16_t low = *cursor++;
    const uint16_t high = *cursor++;
    aoTextureEntry = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

int32_t directLightingMaxDepth(int32_t specularDepth, int32_t glossyDepth, int32_t diffuseDepth, int32_t giMode) {
    uint32_t depth = std::max(static_cast<uint32_t>(specularDepth), static_cast<uint32_t>(glossyDepth));
    if (giMode == GI_MODE_DIFFUSE)
        depth = std::max(depth, static_cast<uint32_t>(diffuseDepth));
    else if (giMode != GI_MODE_NONE)
        depth = std::max(depth, 2u);
    return static_cast<int32_t>(depth);
}

KernelSettings::KernelSettings() { initDefaults(NT_KERN_INFO); }

Node* KernelSettings::aoTextureNode() {
    RenderLock lock(mutex_);
    return currentData().aoTextureNode;
}

void KernelSettings::setAoTextureEntry(int16_t value, int64_t stamp) {
    RenderLock lock(mutex_);
    if (currentData().aoTextureEntry == value) return;
    stamp_ = stamp;
    writableData()->aoTextureEntry = value;
}

void KernelSettings::onDefaultsApplied() {
    maxSamples_ = 100;
    parallelSamples_ = 8;
    maxTileSamples_ = 8;
}

void KernelSettings::extract() {
    // A pin the kernel type lacks is no error: it gives the listed value.
    auto has = [this](PinId id) {
        const auto position = node_->staticPins().infoSet().positionOf(id);
        return position && *position < node_->staticPinCount();
    };
    auto intOr = [&](PinId id, int32_t fallback) { return has(id) ? readInt(id) : fallback; };
    auto floatOr = [&](PinId id, float fallback) { return has(id) ? readFloat(id) : fallback; };
    auto boolOr = [&](PinId id) { return has(id) && readBool(id); };

    maxSamples_ = intOr(P_MAX_SAMPLES, 100);
    minimizeNetTraffic_ = boolOr(P_MINIMIZE_NET_TRAFFIC) ? 1 : 0;
    parallelSamples_ = has(P_PARALLEL_SAMPLES) ? readInt(P_PARALLEL_SAMPLES) : intOr(P_PARALLELISM, 8);
    maxTileSamples_ = has(P_MAX_TILE_SAMPLES) ? readInt(P_MAX_TILE_SAMPLES) : intOr(P_WORK_CHUNK_SIZE, 1);

    KernelSettingsData scratch;
    KernelSettingsPayload& p = scratch.payload;
    const NodeType type = node_->type();
    p.kernelType = static_cast<int32_t>(type);
    p.rayEpsilon = floatOr(P_RAY_EPSILON, 0.0f);
    p.pathTermPower = floatOr(P_PATH_TERM_POWER, 0.0f);
    p.filterSize = floatOr(P_FILTERSIZE, 1.0f);
    p.causticBlur = floatOr(P_CAUSTIC_BLUR, 1.0f);
    p.giClamp = floatOr(P_GI_CLAMP, 1e30f);
    if (has(P_MAX_DEPTH)) {
        p.maxDiffuseDepth = readInt(P_MAX_DEPTH);
        p.maxGlossyDepth = readInt(P_MAX_DEPTH);
    } else {
        p.maxDiffuseDepth = intOr(P_MAX_DIFFUSEDEPTH, 0);
        p.maxGlossyDepth = intOr(P_MAX_GLOSSYDEPTH, 0);
    }
    p.alphaChannel = boolOr(P_ALPHA_CHANNEL);
    p.alphaShadows = boolOr(P_ALPHA_SHADOWS);
    p.keepEnvironment = boolOr(P_KEEP_ENVIRONMENT) || !p.alphaChannel;
    p.coherentRatio = floatOr(P_COHERENT_RATIO, 0.0f);
    p.rayMarchStepLength = floatOr(P_RAYMARCH_STEP_LENGTH, 0.0f);
    p.staticNoise = boolOr(P_STATIC_NOISE);
    p.deepEnable = boolOr(P_DEEP_ENABLE);
    p.maxDepthSamples = intOr(P_MAX_DEPTH_SAMPLES, 0);
    p.depthTolerance = floatOr(P_DEPTH_TOLERANCE, 0.0f);

    switch (type) {
    case NT_KERN_PMC:
        p.explorationStrength = readFloat(P_EXPLORATION_STRENGTH);
        p.directLightImportance = readFloat(P_DIRECT_LIGHT_IMPORTANCE);
        p.maxRejects = readInt(P_MAX_REJECTS);
        break;
    case NT_KERN_DIRECTLIGHTING: {
        p.specularDepth = readInt(P_SPECULAR_DEPTH);
        p.glossyDepth = readInt(P_GLOSSY_DEPTH);
        p.diffuseDepth = readInt(P_DIFFUSE_DEPTH);
        p.giMode = readInt(P_GI_MODE);
        p.aoDistance = readFloat(P_AO_DISTANCE);
        NodePin* aoTexture = inputPin(P_AO_TEXTURE);
        scratch.aoTextureNode = aoTexture != nullptr ? aoTexture->inputNode() : nullptr;
        const int32_t depth = directLightingMaxDepth(p.specularDepth, p.glossyDepth, p.diffuseDepth, p.giMode);
        p.maxDiffuseDepth = depth;
        p.maxGlossyDepth = depth;
        break;
    }
    case NT_KERN_PATHTRACING:
        break;
    case NT_KERN_INFO:
        p.infoChannelType = readInt(P_INFOCHANNELS_TYPE);
        p.zDepthMax = readFloat(P_Z_DEPTH_MAX);
        p.uvMax = readFloat(P_UV_MAX);
        p.infoUvSet = readInt(P_UV_SET);
        p.maxSpeed = readFloat(P_MAX_SPEED);
        p.infoAoDistance = readFloat(P_AO_DISTANCE);
        p.aoAlphaShadows = readBool(P_AO_ALPHA_SHADOWS);
        p.highlightBackfaces = readBool(P_HIGHLIGHT_BACKFACES);
        p.distributedTracing = readBool(P_DISTRUBUTED_TRACING);
        p.bump = readBool(P_BUMP);
        p.opacityThreshold = readFloat(P_OPACITY);
        break;
    case NT_KERN_MATPREVIEW:
        p.previewObjectType = readInt(P_PREVIEW_OBJECT_TYPE);
        p.previewSize = readFloat(P_SIZE);
        break;
    default: {
        logError("Invalid kernel node type: %d", static_cast<int>(type));
        KernelSettingsData* data = writableData();
        data->payload = defaults().payload;
        data->aoTextureNode = defaults().aoTextureNode;
        data->aoTextureEntry = defaults().aoTextureEntry;
        return;
    }
    }
    storeIfChanged(scratch);
}

void PreviewKernelData::loadDefaults() {
    RootNodeGraph graph(standardGraphInfo(), "", kCurrentSceneVersion);
    Node* node = graph.createNode(NT_KERN_MATPREVIEW, 0, "", false, true, {0, 0});
    {
        KernelSettings settings;
        settings.setSourceItem(node);
        settings.refresh(1);
        int64_t stamp = 0;
        RefPtr<const KernelSettingsData> data = settings.getData(stamp);
        kernel.payload = data->payload;
        kernel.aoTextureNode = data->aoTextureNode;
        kernel.aoTextureEntry = data->aoTextureEntry;
    }
    previewMaxSamples = 32;
    kernel.payload.previewSize = 1.0f;
    kernel.payload.alphaChannel = false;
    previewResolution = {50, 50};
}

void PreviewKernelData::setParameters(int32_t maxSamples, bool alphaChannel, float size) {
    previewMaxSamples = maxSamples;
    kernel.payload.alphaChannel = alphaChannel;
    kernel.payload.previewSize = size;
}
