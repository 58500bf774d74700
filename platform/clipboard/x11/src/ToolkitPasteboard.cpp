// The node-graph marker on the toolkit's system clipboard.
#include "clipboard_x11/ToolkitPasteboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

// Passes the marker to and from the toolkit's clipboard as UTF-8 text and keeps no copy; a put
// always answers true.
bool ToolkitPasteboard::putMarker(const std::string& marker) {
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(marker.c_str()));
    return true;
}

std::optional<std::string> ToolkitPasteboard::readMarker() {
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    // An empty string counts as no text.
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

}  // namespace Veltra
