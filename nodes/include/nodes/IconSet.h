// The application's icons as the node model sees them: a fallback image and the icon images by icon id. The
// application shell provides the real set; the node model only hands the images on.
#pragma once

#include <cstdint>
#include <memory>

namespace juce {
class Image;
}

namespace Veltra {

class IconSet {
public:
    virtual ~IconSet() = default;

    // The number of icon images; valid ids are 0 to imageCount() - 1.
    virtual int imageCount() const = 0;
    // The image of a valid icon id.
    virtual const juce::Image& image(int iconId) const = 0;
    // The blank 1 x 1 image given for an id out of range.
    virtual const juce::Image& fallbackImage() const = 0;
    // A new ARGB image of the size from premultiplied pixels, top row first, 4 bytes each in the toolkit's
    // memory order (blue, green, red, alpha); null when the set cannot make images.
    virtual std::shared_ptr<const juce::Image> imageFromPixels(uint32_t width, uint32_t height,
                                                               const uint8_t* bgra) const {
        (void)width;
        (void)height;
        (void)bgra;
        return nullptr;
    }
    // A new reference to the image (sharing its pixels); null when the set cannot make images.
    virtual std::shared_ptr<const juce::Image> sharedImage(const juce::Image& image) const {
        (void)image;
        return nullptr;
    }
};

// The image of an icon id in the application's icon set: the set's fallback image, with "Unknown icon ID %d"
// logged, for an id out of range; null while the application has no icon set.
const juce::Image* iconImage(int32_t iconId);

}  // namespace Veltra
