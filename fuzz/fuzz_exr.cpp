// Fuzz target: EXR data read from memory: open, detect the channels of every layer and read the pixels of
// images small enough for a quick run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <OpenEXR/ImfThreading.h>

#include "imaging/ExrImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool single = (Imf::setGlobalThreadCount(0), true);
    (void)single;
    ExrMemoryIStream stream(data, size);
    std::unique_ptr<Imf::InputFile> file = openExrInput(stream);
    if (!file) return 0;
    const Veltra::uint32_2 window = exrDataWindowSize(file->header());
    if (uint64_t(window.x) * window.y > (1u << 16)) return 0;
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
