// The process's GPU program images and the choice of a program by compute capability.
#include "devices/CudaProgramImages.h"

#include <mutex>

namespace Veltra {
namespace {

std::mutex& imagesMutex() {
    static std::mutex mutex;
    return mutex;
}

CudaProgramImages& heldImages() {
    static CudaProgramImages images{};
    return images;
}

}  // namespace

CudaProgramImages setCudaProgramImages(const CudaProgramImages& images) {
    std::lock_guard<std::mutex> lock(imagesMutex());
    CudaProgramImages previous = heldImages();
    heldImages() = images;
    return previous;
}

CudaProgramImages cudaProgramImages() {
    std::lock_guard<std::mutex> lock(imagesMutex());
    return heldImages();
}

CudaProgram chooseCudaProgram(int32_t major, int32_t minor, const CudaProgramImages& images) {
    auto present = [&](CudaProgram program) { return images[program].size != 0 && images[program].data; };
    // The group's "and up" program when the minor reaches it and its image exists, else the group's first one.
    auto group = [&](bool upper, CudaProgram upProgram, CudaProgram baseProgram) {
        if (upper && present(upProgram)) return upProgram;
        return present(baseProgram) ? baseProgram : CUDA_PROGRAM_NONE;
    };
    switch (major) {
    case 2: return group(minor != 0, CUDA_PROGRAM_2_1_UP, CUDA_PROGRAM_2_0);
    case 3: return group(minor >= 5, CUDA_PROGRAM_3_5_UP, CUDA_PROGRAM_3_0);
    case 5: return group(minor >= 2, CUDA_PROGRAM_5_2_UP, CUDA_PROGRAM_5_0);
    case 6: return minor != 0 && present(CUDA_PROGRAM_6_1_UP) ? CUDA_PROGRAM_6_1_UP : CUDA_PROGRAM_NONE;
    default: return CUDA_PROGRAM_NONE;
    }
}

}  // namespace Veltra
