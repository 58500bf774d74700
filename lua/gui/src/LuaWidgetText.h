// Texts between the records of the scriptable widgets (UTF-8) and the toolkit's strings.
#pragma once

#include <string>

#include <juce_core/juce_core.h>

#include "lua/host/LuaValue.h"

namespace Veltra {

inline juce::String toolkitText(const char* text) { return juce::String::fromUTF8(text != nullptr ? text : ""); }
inline juce::String toolkitText(const std::string& text) {
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}
inline juce::String toolkitText(const LuaValue& value) { return toolkitText(value.toString()); }
inline std::string recordText(const juce::String& text) { return text.toStdString(); }

}  // namespace Veltra
