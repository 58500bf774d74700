// The child of the render view that shows its pixels: it knows its owner, whether a new image waits to be
// fetched and the size of the image it shows (0 x 0 when it shows none), which the owner's geometry reads.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

class ImageBuffer;

namespace Veltra {

class RenderingComponent;

class RenderComponentBase : public juce::Component {
public:
    explicit RenderComponentBase(RenderingComponent& view) : owner(view) {}

    // The viewport background drawn under transparent pixels (none: the checkerboard).
    virtual void setBackgroundImage(const ::ImageBuffer* buffer) = 0;

    RenderingComponent& owner;
    bool imagePending = false;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
};

}  // namespace Veltra
