// Fuzz target: EXR data read from memory: open, detect the channels of every layer and read the pixels of
// images small enough for a quick run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <OpenEXR/ImfThreading.h>

#include "imaging/ExrImage.h"
#include "imaging/ImageSizeLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One thread, and limits small enough that the library never sets up buffers for huge images: what the
    // limits refuse is the path under test for those.
    static const bool configured = (Imf::setGlobalThreadCount(0), setImageSizeLimits({1u << 16, 1u << 24}), true);
    (void)configured;
    ExrMemoryIStream stream(data, size);
    std::unique_ptr<Imf::InputFile> file = openExrInput(stream);
    if (!file) return 0;
    const Veltra::uint32_2 window = exrDataWindowSize(file->header());
    std::vector<float> pixels(size_t(window.x) * window.y * 4);
    std::set<std::string> layers = exrLayers(file->header());
    layers.insert("");
    for (const std::string& layer : layers) {
        juce::String info;
        const ExrChannelSet set = detectExrChannels(*file, layer, info);
        if (set != ExrChannelSet::NONE) readExrPixels(*file, layer, pixels.data(), set);
    }
    return 0;
}
