// The environment radiance source and its image-reading default.
#include "kernels/EnvironmentRadiance.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace Veltra::kernels {
namespace {

bool readEnvironmentImage(const CpuKernelLaunch& launch, const EnvironmentSamplingParams& environment,
                          const EnvironmentRow& row, float* rgb) {
    const uint16_t reference = environment.textureReference;
    if (reference >= 4096) {  // black, or not an image reference
        std::fill_n(rgb, 3 * size_t(row.count), 0.0f);
        return true;
    }
    const CpuTextureView& image = launch.texture("image_texture_64RGBA_" + std::to_string(reference));
    if (!image.bound()) {
        std::fill_n(rgb, 3 * size_t(row.count), 0.0f);
        return true;
    }
    const float v = (float(row.y) + 0.5f) / float(row.height);
    for (uint32_t i = 0; i < row.count; ++i) {
        const float u = (float(row.x0 + i) + 0.5f) / float(row.width);
        const float tx = image.normalizedCoordinates() ? u : u * float(image.width);
        const float ty = image.normalizedCoordinates() ? v : v * float(image.height);
        const CpuFloat4 texel = cpuSample2D(image, tx, ty);
        rgb[3 * i] = texel.x, rgb[3 * i + 1] = texel.y, rgb[3 * i + 2] = texel.z;
    }
    return true;
}

struct SourceSlot {
    std::mutex mutex;
    EnvironmentRadianceSource source = readEnvironmentImage;
};

SourceSlot& slot() {
    static SourceSlot instance;
    return instance;
}

}  // namespace

void setEnvironmentRadianceSource(EnvironmentRadianceSource source) {
    std::lock_guard lock(slot().mutex);
    slot().source = source ? std::move(source) : EnvironmentRadianceSource(readEnvironmentImage);
}

EnvironmentRadianceSource environmentRadianceSource() {
    std::lock_guard lock(slot().mutex);
    return slot().source;
}

}  // namespace Veltra::kernels
