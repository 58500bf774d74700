// Registers the main font's text width as the node model's measure of item names.
#include "grapheditor/NodeTextMeasure.h"

#include "nodes/NodeSize.h"
#include "widgets/PlatformFonts.h"

namespace Veltra {

void installNodeTextMeasure() {
    // The font is made once, here on the message thread; the measure may run on any thread afterwards.
    static const juce::Font font = platformUiFont().withHeight(13.0f);
    setNodeTextWidthFunction([](const std::string& text) {
        return font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()));
    });
}

}  // namespace Veltra
