// The seven GPU program images, one per compute group, and the choice of one for a device's compute
// capability. The application binds the images from the resource data file at start-up; an image of size 0
// counts as missing. The images are held, not copied: they must outlive every device that loaded them.
#pragma once

#include <array>
#include <cstdint>

namespace Veltra {

// The compute groups, in the order of their records in the resource data file.
enum CudaProgram : int32_t {
    CUDA_PROGRAM_NONE = -1,
    CUDA_PROGRAM_2_0 = 0,
    CUDA_PROGRAM_2_1_UP,
    CUDA_PROGRAM_3_0,
    CUDA_PROGRAM_3_5_UP,
    CUDA_PROGRAM_5_0,
    CUDA_PROGRAM_5_2_UP,
    CUDA_PROGRAM_6_1_UP,
    cudaProgramCount
};

struct CudaProgramImage {
    const void* data = nullptr;
    uint64_t size = 0;
};

using CudaProgramImages = std::array<CudaProgramImage, cudaProgramCount>;

// Replaces the images; returns the ones held before.
CudaProgramImages setCudaProgramImages(const CudaProgramImages& images);
CudaProgramImages cudaProgramImages();

// The program for compute capability major.minor among the images: 2.x, 3.x and 5.x take the "and up" program
// of their group from minor 1, 5 and 2 on (falling back to the group's first program when that image is
// empty), 6.x with minor above 0 takes the program for 6.1 and up; everything else (6.0, 7.x, 1.x) has none.
CudaProgram chooseCudaProgram(int32_t major, int32_t minor, const CudaProgramImages& images);

}  // namespace Veltra
