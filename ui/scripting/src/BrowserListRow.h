// How the lists of the Lua API browser paint a row: a name, or a section heading in a smaller, dimmed font.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veltra {

void paintBrowserListRow(juce::Graphics& g, const std::string& text, bool heading, int width, int height,
                         bool selected);
// The row width that shows the text in full.
int browserListRowWidth(const std::string& text, bool heading);

}  // namespace Veltra
