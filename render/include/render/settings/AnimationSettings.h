// The animation settings: shutter time, shutter alignment and the sub-frame range of the animation settings
// node, and the shutter interval they give at a frame rate.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "render/settings/RenderSettings.h"

enum ShutterAlignment : int32_t {
    SHUTTER_ALIGNMENT_BEFORE = 1,
    SHUTTER_ALIGNMENT_SYMMETRIC = 2,
    SHUTTER_ALIGNMENT_AFTER = 3,
};

struct AnimationSettingsPod {
    float shutterTime = 0;  // fraction of one frame
    int32_t shutterAlignment = 0;
    float subFrameStart = 0;
    float subFrameEnd = 0;
};

// Byte form: the four fields, 4 bytes little-endian each.
class AnimationSettings : public RefCounter, public AnimationSettingsPod, public Serializable {
public:
    static constexpr uint32_t kByteSize = 16;

    bool operator==(const AnimationSettings& other) const;

    // Begin and end of the shutter in seconds relative to the frame time.
    std::pair<float, float> shutterInterval(float framesPerSecond) const;
    // The shutter open time in seconds.
    float shutterLength(float framesPerSecond) const;

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

// Compares first: an unchanged node keeps the record and its stamp.
class AnimationSetter : public Veltra::RenderSettings<AnimationSettings> {
public:
    AnimationSetter();

protected:
    void extract() override;
};
