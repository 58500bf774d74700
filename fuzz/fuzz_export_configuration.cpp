// Fuzz target: the JSON form of a render-pass export configuration, read into a configuration and written
// back out, then read once more from what was written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/RenderPassesExportConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the program holds such text: in a string with its terminator.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const juce::String text = juce::String::fromUTF8(bytes.c_str(), int(bytes.size()));
    RenderPassesExportConfigurationRef configuration(new RenderPassesExportConfiguration("Fuzz"));
    configuration->fromJson(text);
    juce::String written;
    configuration->toJson(written);
    RenderPassesExportConfigurationRef again(new RenderPassesExportConfiguration("Again"));
    again->fromJson(written);
    return 0;
}
