// The camera settings: everything the device camera needs from the camera node, as one fixed 236-byte block,
// including the camera's placement at the start and end of the shutter when the camera is animated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/RefCounter.h"
#include "foundation/Serializable.h"
#include "foundation/VectorTypes.h"
#include "nodes/ChangeManager.h"
#include "render/settings/RenderSettings.h"

// The block the kernel camera record reads: every byte is a member, so the whole block compares and copies.
struct CameraSettingsPod {
    int32_t cameraType;
    float fov;
    float fovY;
    float pixelAspectRatio;
    float aperture;
    float apertureAspectRatio;
    float apertureEdge;
    float focalDepth;
    bool autofocus;
    uint8_t padAutofocus[3];
    Veltra::Vec2<float> lensShift;
    float nearClipDepth;
    float farClipDepth;
    float distortion;
    bool orthographic;
    uint8_t padOrthographic[3];
    float scale;
    int32_t cameraMode;
    Veltra::Vec3<float> position;
    Veltra::Vec3<float> target;
    Veltra::Vec3<float> up;
    bool hasMotion;
    uint8_t padHasMotion[3];
    Veltra::Vec3<float> positionEnd;
    Veltra::Vec3<float> targetEnd;
    Veltra::Vec3<float> upEnd;
    float fovEnd;
    bool perspectiveCorrection;
    uint8_t padPerspectiveCorrection[3];
    int32_t stereoMode;
    int32_t stereoOutput;
    float reserved[2];
    float stereoDistance;
    float stereoDistFalloff;
    float stereoCutoffLatitude;
    Veltra::Vec3<float> leftFilter;
    Veltra::Vec3<float> rightFilter;
    bool noBakingPadding;
    uint8_t padNoBakingPadding[3];
    int32_t bakingGroupId;
    int32_t uvSet;
    bool bakeFromPosition;
    bool bakeBackfaceCulling;
    bool bakeOutwards;
    uint8_t padBakeOutwards[1];
    Veltra::Vec2<float> bakingUvBoxMin;
    Veltra::Vec2<float> bakingUvBoxSize;
};

static_assert(sizeof(CameraSettingsPod) == 236);
static_assert(offsetof(CameraSettingsPod, lensShift) == 36);
static_assert(offsetof(CameraSettingsPod, scale) == 60);
static_assert(offsetof(CameraSettingsPod, position) == 68);
static_assert(offsetof(CameraSettingsPod, hasMotion) == 104);
static_assert(offsetof(CameraSettingsPod, positionEnd) == 108);
static_assert(offsetof(CameraSettingsPod, fovEnd) == 144);
static_assert(offsetof(CameraSettingsPod, stereoMode) == 152);
static_assert(offsetof(CameraSettingsPod, stereoDistance) == 168);
static_assert(offsetof(CameraSettingsPod, leftFilter) == 180);
static_assert(offsetof(CameraSettingsPod, rightFilter) == 192);
static_assert(offsetof(CameraSettingsPod, noBakingPadding) == 204);
static_assert(offsetof(CameraSettingsPod, bakingGroupId) == 208);
static_assert(offsetof(CameraSettingsPod, bakeFromPosition) == 216);
static_assert(offsetof(CameraSettingsPod, bakeOutwards) == 218);
static_assert(offsetof(CameraSettingsPod, bakingUvBoxMin) == 220);
static_assert(offsetof(CameraSettingsPod, bakingUvBoxSize) == 228);

enum CameraStereoOutput : int32_t {
    STEREO_OUTPUT_DISABLED = 0,
    STEREO_OUTPUT_LEFT = 1,
    STEREO_OUTPUT_RIGHT = 2,
    STEREO_OUTPUT_SIDE_BY_SIDE = 3,
    STEREO_OUTPUT_ANAGLYPHIC = 4,
    STEREO_OUTPUT_OVER_UNDER = 5,
};

// Byte form: the 236-byte block as it is. A record made by the constructor is all 0.
class CameraSettingsData : public RefCounter, public Serializable, public CameraSettingsPod {
public:
    static constexpr uint32_t kByteSize = sizeof(CameraSettingsPod);

    CameraSettingsData() : CameraSettingsPod() {}
    bool operator==(const CameraSettingsData& other) const;
    const uint8_t* block() const { return reinterpret_cast<const uint8_t*>(static_cast<const CameraSettingsPod*>(this)); }

    uint32_t serializedSize() const override { return kByteSize; }
    void serialize(uint8_t*& cursor) const override;
    void deserialize(const uint8_t*& cursor) override;
};

namespace Veltra {
class RenderTarget;
}

// Follows the camera node. Thin-lens and panoramic extractions always give the record a new stamp; an
// animated camera also re-extracts when its root graph's time or the project's frame rate changes.
class CameraSettings : public Veltra::RenderSettings<CameraSettingsData>, public Veltra::TimeObserver {
public:
    explicit CameraSettings(Veltra::RenderTarget* renderTarget = nullptr);
    ~CameraSettings() override;

    // Seconds relative to the scene time; a changed interval marks the object dirty.
    void setShutterInterval(float begin, float end);
    Veltra::Vec2<float> shutterInterval() const { return shutterInterval_; }
    // True when the last extraction found an animated position, target, up vector or field of view.
    bool animated() const { return animated_; }

    void onTimeChanged(const Veltra::TimeChangeEvent& event) override;

protected:
    void extract() override;
    void onDefaultsApplied() override { animated_ = false; }

private:
    void evaluateMotion(CameraSettingsData& scratch, bool thinLens);
    Veltra::Vec3<float> valueAt(Veltra::PinId id, float time);

    Veltra::RenderTarget* renderTarget_;
    bool animated_ = false;
    Veltra::Vec2<float> shutterInterval_{0, 0};
};
