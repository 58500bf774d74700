// The camera record a render thread keeps for its device. The render thread reads only whether the camera is
// panoramic or a baking camera and its stereo output; the full record is filled by the camera upload.
#pragma once

#include <cstdint>

namespace Veltra {

struct KernelCamera {
    bool panoramic = false;
    bool baking = false;
    int32_t stereoOutput = 0;
};

}  // namespace Veltra
