// The camera as the kernels see it: filled from the camera settings of a snapshot, prepared for the film
// resolution and uploaded as its first 552 bytes; the rest is host-side state used while filling and preparing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/devicedata/CameraLayout.h"

class CameraSettingsData;

namespace Veltra {

struct KernelCamera {
    devicedata::KernelCameraBlock device;
    // Host-side state.
    uint32_t preparedSize[2];      // resolution the ray parameters were last computed for
    float halfFovY;                // panoramic, radians
    float halfFovEnd;              // radians
    float orthographicScale;
    float lensShift[2];            // right, up
    float stereoDistance;
    int32_t stereoMode;            // 1 off-axis, 2 parallel
    float eyeShift;                // stereo distance * 0.5 / focal depth

    KernelCamera() { reset(); }

    void reset();
    void fill(const CameraSettingsData& settings);
    // Computes the resolution-dependent ray parameters; nothing when already prepared for width x height.
    const KernelCamera& prepare(uint32_t width, uint32_t height);

    bool isPanoramic() const { return device.type == devicedata::KERNEL_CAMERA_PANORAMIC; }
    bool isBaking() const { return device.type == devicedata::KERNEL_CAMERA_BAKING; }
    int32_t stereoOutput() const { return device.stereoOutput; }
    const uint8_t* deviceBytes() const { return reinterpret_cast<const uint8_t*>(&device); }
    static constexpr size_t kDeviceByteSize = sizeof(devicedata::KernelCameraBlock);
};

static_assert(offsetof(KernelCamera, preparedSize) == 552);
static_assert(offsetof(KernelCamera, halfFovY) == 560);
static_assert(offsetof(KernelCamera, lensShift) == 572);
static_assert(offsetof(KernelCamera, stereoMode) == 584);
static_assert(sizeof(KernelCamera) == 592);

}  // namespace Veltra
