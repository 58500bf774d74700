// Fuzz target: the IES profile parser and, for an accepted profile, its distribution image.
#include <cstddef>
#include <cstdint>

#include "imaging/IesProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IesProfile profile;
    if (!profile.parseFromMemory(data, size)) return 0;
    SourceArray<float> pixels;
    uint32_t width = 0, height = 0;
    juce::String info;
    bool wrapX = false, wrapY = false;
    profile.buildDistribution(pixels, width, height, info, wrapX, wrapY);
    return 0;
}
