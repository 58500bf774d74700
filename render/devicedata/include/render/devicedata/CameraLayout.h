// The camera block as the kernels read it (552 bytes): camera type, the start and end frames of both eyes,
// their motion deltas, the per-pixel ray stepping of the thin lens and the mode data of the panoramic and
// baking cameras.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devicedata {

enum KernelCameraType : int32_t {
    KERNEL_CAMERA_PANORAMIC = 0,
    KERNEL_CAMERA_THIN_LENS = 1,
    KERNEL_CAMERA_BAKING = 2,
};

// A camera placement: position and three axes. The axes are forward, up, right, except for the cube-map
// modes of the panoramic camera, which store right, up, backward.
struct CameraFrame {
    float position[3];
    float axis[3][3];
};
static_assert(sizeof(CameraFrame) == 48);

// Thin-lens ray stepping of one eye: the top-left pixel centre, the step per column and the step per row.
struct CameraPixelStepping {
    float topLeft[3];
    float column[3];
    float row[3];
};
static_assert(sizeof(CameraPixelStepping) == 36);

struct CameraPanoramicMode {
    int32_t cameraMode;
    float halfStereoDistance;
    float stereoDistanceFalloff;
    float sinStereoCutoffLatitude;
};

struct CameraBakingMode {
    uint8_t bakeFromPosition;
    uint8_t backfaceCulling;
    uint8_t bakeOutwards;
    uint8_t pad[5];
    float uvBoxMin[2];
    float uvBoxSize[2];
};
static_assert(sizeof(CameraBakingMode) == 24);

// The 72 bytes at 400: the thin lens keeps the end-position stepping there, the other types their mode data.
union CameraEndOrMode {
    CameraPixelStepping thinLensEnd[2];
    CameraPanoramicMode panoramic;
    CameraBakingMode baking;
};
static_assert(sizeof(CameraEndOrMode) == 72);

enum CameraFrameSlot { FRAME_START_EYE1 = 0, FRAME_START_EYE2 = 1, FRAME_END_EYE1 = 2, FRAME_END_EYE2 = 3 };

struct KernelCameraBlock {
    int32_t type;
    float halfFov;                // radians
    float motionDelta[2][12];     // per eye: end minus start world-to-camera transform, 3 rows of 4
    float nearClipDepth;
    float farClipDepth;
    CameraFrame frames[4];        // indexed by CameraFrameSlot
    CameraPixelStepping thinLensStart[2];
    float panoramic[6];           // angles and steps of the spherical and cylindrical modes
    CameraEndOrMode endOrMode;
    uint8_t motion;
    uint8_t orthographic;
    uint8_t pad474[2];
    float focalDepth;
    float distortion;
    float aperture;
    float apertureAspect;         // aperture * aperture aspect ratio / pixel aspect ratio
    float apertureEdge;
    int32_t stereoOutput;
    float leftFilter[3];
    float rightFilter[3];
    uint8_t pad524[4];
    uint32_t filmSize[2];         // resolution the record was prepared for
    uint8_t noBakingPadding;
    uint8_t pad537[3];
    float constant68;             // 68.0, read by the kernels
    float constant72;             // 72.0, read by the kernels
    uint8_t pad548[4];
};
static_assert(sizeof(KernelCameraBlock) == 552);
static_assert(offsetof(KernelCameraBlock, motionDelta) == 8);
static_assert(offsetof(KernelCameraBlock, motionDelta) + 48 == 56);
static_assert(offsetof(KernelCameraBlock, nearClipDepth) == 104);
static_assert(offsetof(KernelCameraBlock, frames) == 112);
static_assert(offsetof(KernelCameraBlock, thinLensStart) == 304);
static_assert(offsetof(KernelCameraBlock, panoramic) == 376);
static_assert(offsetof(KernelCameraBlock, endOrMode) == 400);
static_assert(offsetof(KernelCameraBlock, endOrMode) + offsetof(CameraBakingMode, uvBoxMin) == 408);
static_assert(offsetof(KernelCameraBlock, endOrMode) + offsetof(CameraBakingMode, uvBoxSize) == 416);
static_assert(offsetof(KernelCameraBlock, motion) == 472);
static_assert(offsetof(KernelCameraBlock, orthographic) == 473);
static_assert(offsetof(KernelCameraBlock, focalDepth) == 476);
static_assert(offsetof(KernelCameraBlock, stereoOutput) == 496);
static_assert(offsetof(KernelCameraBlock, leftFilter) == 500);
static_assert(offsetof(KernelCameraBlock, rightFilter) == 512);
static_assert(offsetof(KernelCameraBlock, filmSize) == 528);
static_assert(offsetof(KernelCameraBlock, noBakingPadding) == 536);
static_assert(offsetof(KernelCameraBlock, constant68) == 540);
static_assert(offsetof(KernelCameraBlock, constant72) == 544);

}  // namespace devicedata
