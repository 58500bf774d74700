// Registers the main font's text width as the node model's measure of item names.
#include "grapheditor/NodeTextMeasure.h"

#include "nodes/NodeSize.h"
#include "widgets/PlatformFonts.h"

namespace Veltra {

void installNodeTextMeasure() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The font is made here, on the message thread; the measure may run on any thread afterwards.
    const juce::Font font = platformUiFont().withHeight(13.0f);
    setNodeTextWidthFunction([font](const std::string& text) {
        return font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()));
    });
}

}  // namespace Veltra
