// The animation settings object, the shutter interval and the byte form of the record.
#include "render/settings/AnimationSettings.h"

#include <cstring>
#include <utility>

#include "render/settings/ByteCursor.h"

using namespace Veltra;

namespace {

void writeF32(uint8_t*& cursor, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    ByteCursor::writeU32(cursor, bits);
}

float readF32(const uint8_t*& cursor) {
    uint32_t bits = ByteCursor::readU32(cursor);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

}  // namespace

bool AnimationSettings::operator==(const AnimationSettings& other) const {
    return std::memcmp(static_cast<const AnimationSettingsPod*>(this),
                       static_cast<const AnimationSettingsPod*>(&other), sizeof(AnimationSettingsPod)) == 0;
}

std::pair<float, float> AnimationSettings::shutterInterval(float framesPerSecond) const {
    const float t = shutterLength(framesPerSecond);
    if (shutterAlignment == SHUTTER_ALIGNMENT_SYMMETRIC) return {-t / 2, t / 2};
    if (shutterAlignment == SHUTTER_ALIGNMENT_BEFORE) return {-t, 0.0f};
    return {0.0f, t};
}

float AnimationSettings::shutterLength(float framesPerSecond) const { return (1.0f / framesPerSecond) * shutterTime; }

void AnimationSettings::serialize(uint8_t*& cursor) const {
    writeF32(cursor, shutterTime);
    ByteCursor::writeI32(cursor, shutterAlignment);
    writeF32(cursor, subFrameStart);
    writeF32(cursor, subFrameEnd);
}

void AnimationSettings::deserialize(const uint8_t*& cursor) {
    shutterTime = readF32(cursor);
    shutterAlignment = ByteCursor::readI32(cursor);
    subFrameStart = readF32(cursor);
    subFrameEnd = readF32(cursor);
}

AnimationSetter::AnimationSetter() { initDefaults(NT_ANIMATION_SETTINGS); }

void AnimationSetter::extract() {
    AnimationSettings value;
    value.shutterTime = readFloat(P_SHUTTER_TIME);
    value.shutterAlignment = readInt(P_SHUTTER_ALIGNMENT);
    value.subFrameStart = readFloat(P_SUBFRAME_START);
    value.subFrameEnd = readFloat(P_SUBFRAME_END);
    if (value.subFrameEnd < value.subFrameStart) std::swap(value.subFrameStart, value.subFrameEnd);
    storeIfChanged(value);
}
