// What every GUI facade shares: a facade pointer is the address of its implementing object, whose first base
// is the toolkit component, so one address is at once the facade, the object and its juce::Component. The
// two text readings of the API turn into toolkit strings here.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "veltra/ApiGuiComponent.h"

namespace Veltra::apigui {

inline juce::Component* componentOf(const ApiGuiComponent* facade) {
    return reinterpret_cast<juce::Component*>(const_cast<ApiGuiComponent*>(facade));
}

// The implementing object of a facade; Impl's first base is a juce::Component.
template <typename Impl, typename Facade>
Impl* implOf(const Facade* facade) {
    return reinterpret_cast<Impl*>(const_cast<Facade*>(facade));
}

// The facade of an implementing object.
template <typename Facade, typename Impl>
Facade* facadeOf(Impl* impl) {
    return reinterpret_cast<Facade*>(static_cast<juce::Component*>(impl));
}

// Each byte its own character (0 to 255); null is the empty text.
inline juce::String fromBytes(const char* text) {
    juce::String result;
    if (text == nullptr) return result;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        result += static_cast<juce::juce_wchar>(*p);
    return result;
}

inline juce::String fromUtf8(const char* text) { return text != nullptr ? juce::String::fromUTF8(text) : juce::String(); }

}  // namespace Veltra::apigui
