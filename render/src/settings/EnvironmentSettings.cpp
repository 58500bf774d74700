// The environment settings object and the byte form of its record.
#include "render/settings/EnvironmentSettings.h"

#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

using namespace Veltra;

EnvironmentSettingsData::EnvironmentSettingsData() : EnvironmentSettingsPod() {
    sunSize = 1.0f;
    isBlack = true;
    shaderTag = kNoShader;
}

bool EnvironmentSettingsData::operator==(const EnvironmentSettingsData& other) const {
    return std::memcmp(block(), other.block(), kByteSize) == 0;
}

void EnvironmentSettingsData::serialize(uint8_t*& cursor) const {
    std::memcpy(cursor, block(), kByteSize);
    cursor += kByteSize;
}

void EnvironmentSettingsData::deserialize(const uint8_t*& cursor) {
    std::memcpy(static_cast<EnvironmentSettingsPod*>(this), cursor, kByteSize);
    cursor += kByteSize;
}

Vec3<float> applyNorthOffset(Vec3<float> d, float northOffset) {
    if (northOffset == 0.0f) return d;
    const float a = northOffset * -3.1415927f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c * d.x + s * d.z, d.y, c * d.z - s * d.x};
}

EnvironmentSettings::EnvironmentSettings(bool isVisibleEnvironment) : isVisibleEnvironment_(isVisibleEnvironment) {}

void EnvironmentSettings::setShaderEntry(int16_t value, int64_t stamp) {
    RenderLock lock(mutex_);
    if (currentData().shaderEntry == value) return;
    stamp_ = stamp;
    writableData()->shaderEntry = value;
}

void EnvironmentSettings::setShaderTag(int16_t value, int64_t stamp) {
    RenderLock lock(mutex_);
    if (currentData().shaderTag == value) return;
    stamp_ = stamp;
    writableData()->shaderTag = value;
}

void EnvironmentSettings::extractCommon(EnvironmentSettingsData& data) {
    data.power = readFloat(P_POWER);
    Node* sampled = readBool(P_IMPORTANCE_SAMPLING) ? node_ : nullptr;
    cdf_.update(sampled, static_cast<uint64_t>(stamp_));
    data.cdfResolution = cdf_.resolution();
    data.cdfStamp = cdf_.sourceStamp();
    cdf_.observeInputs(this);
    data.mediumRadius = readFloat(P_MEDIUM_RADIUS);
    data.shaderTag = EnvironmentSettingsData::kNoShader;
    data.visibleBackplate = readBool(P_VISIBLE_ENVIRONMENT_BACKPLATE);
    data.visibleReflections = readBool(P_VISIBLE_ENVIRONMENT_REFLECTIONS);
    data.visibleRefractions = readBool(P_VISIBLE_ENVIRONMENT_REFRACTIONS);
}

void EnvironmentSettings::extract() {
    EnvironmentSettingsData& data = *writableData();
    const NodeType type = node_->type();
    data.envType = static_cast<int32_t>(type);
    if (type == NT_ENV_TEXTURE) {
        extractCommon(data);
        if (isVisibleEnvironment_)
            data.isBlack = false;
        else
            data.isBlack = data.power <= 0.0f || readFloat(P_TEXTURE) <= 0.0f;
        data.shaderEntry = EnvironmentSettingsData::kNoShader;
    } else if (type == NT_ENV_DAYLIGHT) {
        extractCommon(data);
        data.sunDirection = readFloat3(P_SUN_DIR);
        data.turbidity = readFloat(P_TURBIDITY);
        data.model = readInt(P_MODEL);
        data.skyColor = readFloat3(P_SKY_COLOR);
        data.sunsetColor = readFloat3(P_SUNSET_COLOR);
        data.sunSize = readFloat(P_SUN_SIZE);
        data.sunDirection = applyNorthOffset(data.sunDirection, readFloat(P_NORTHOFFSET));
        data.isBlack = !isVisibleEnvironment_ && data.power <= 0.0f;
    } else {
        logError("Invalid environment node type: %d", static_cast<int>(type));
        static_cast<EnvironmentSettingsPod&>(data) = defaults();
        cdf_.reset();
    }
}
