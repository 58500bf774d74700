// A UTF-8 string of the standard library as a JUCE string, for the JSON and settings writers.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace imagingtext {

inline juce::String utf8(const std::string& text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

}  // namespace imagingtext
