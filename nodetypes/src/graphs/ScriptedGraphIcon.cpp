// The icon of a scripted graph: the graph type's icon, or the one its script gave, copied upside down into
// premultiplied pixels in the toolkit's ARGB memory order.
#include <cstring>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/IconSet.h"
#include "nodetypes/graphs/ScriptedGraph.h"

namespace Veltra {

// Keeps a script's icon as two linked members: setIcon stores the converted pixels in scriptIcon_
// and the picture made from them in scriptIconImage_, and icon() returns that picture. Without
// one, because the source was null or no icon set was there to make it, NodeGraph's icon is used.
// A source of the wrong type leaves both members as they were.
const juce::Image* ScriptedGraph::icon() const {
    if (scriptIconImage_ != nullptr) return scriptIconImage_.get();
    return NodeGraph::icon();
}

void ScriptedGraph::setIcon(const IconSource* source) {
    if (source == nullptr) {
        scriptIcon_.reset();
        scriptIconImage_.reset();
        return;
    }
    if (source->type != LDR_RGBA) {
        logError("Need a LDR RGBA image");
        return;
    }
    auto copy = std::make_unique<IconPixels>();
    copy->width = source->width;
    copy->height = source->height;
    const uint64_t rowBytes = uint64_t(source->width) * 4;
    copy->bgra.resize(rowBytes * source->height);
    // Without source pixels the zeros from resize stay, which gives a fully transparent icon of
    // the given size.
    if (source->pixels != nullptr) {
        for (uint32_t row = 0; row < source->height; ++row) {
            const uint8_t* from = source->pixels + row * rowBytes;
            // With a height of 3, source row 0 lands in row 2 and row 2 in row 0.
            uint8_t* to = copy->bgra.data() + (uint64_t(source->height) - 1 - row) * rowBytes;
            for (uint32_t x = 0; x < source->width; ++x, from += 4, to += 4) {
                const unsigned alpha = from[3];
                // The integer division rounds down: alpha 128 and blue 200 give 25600 / 255 = 100.
                to[0] = uint8_t(alpha * from[2] / 255);
                to[1] = uint8_t(alpha * from[1] / 255);
                to[2] = uint8_t(alpha * from[0] / 255);
                to[3] = uint8_t(alpha);
            }
        }
    }
    const IconSet* icons = AppServices::iconSet();
    scriptIconImage_ = icons != nullptr ? icons->imageFromPixels(copy->width, copy->height, copy->bgra.data())
                                        : nullptr;
    scriptIcon_ = std::move(copy);
}

}  // namespace Veltra
