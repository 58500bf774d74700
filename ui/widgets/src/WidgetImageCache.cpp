// The widget image cache: three ordered maps of rendered images, bounded in size.
#include "widgets/WidgetImageCache.h"

#include <cmath>
#include <tuple>

#include "widgets/ScaleImages.h"

namespace Veltra {

// The range ends are compared exactly, without tolerance, so ranges that differ only by a rounding
// error count as different keys.
bool WidgetImageKey::operator==(const WidgetImageKey& other) const {
    return colour == other.colour && width == other.width && height == other.height && min == other.min &&
           max == other.max && integerSteps == other.integerSteps;
}

// Fields decide in the order listed: min 0, max 10, width 300 sorts before min 0, max 20, width
// 100, because max settles it before width is looked at.
bool WidgetImageKey::operator<(const WidgetImageKey& other) const {
    // A value that is not a number sorts after every number, so that the order stays strict.
    return std::make_tuple(std::isnan(min), min, std::isnan(max), max, width, height, integerSteps,
                           colour.getARGB()) < std::make_tuple(std::isnan(other.min), other.min, std::isnan(other.max),
                                                               other.max, other.width, other.height,
                                                               other.integerSteps, other.colour.getARGB());
}

WidgetImageCache::~WidgetImageCache() { clear(); }

void WidgetImageCache::destroy(WidgetImageCache* cache) { delete cache; }

// Hands back a reference into the map, so the caller's assignment to the slot is what stores the
// image. A new key gets a null image, which tells the caller to render.
juce::Image& WidgetImageCache::imageSlot(ImageMap& map, const WidgetImageKey& key) {
    // The lookup comes before the size check, so a hit never empties a full map; only a new key
    // does, and it is then the sole entry.
    auto found = map.find(key);
    if (found != map.end()) return found->second;
    // Images handed out before stay valid: they are counted references.
    if (map.size() >= kMaxImagesPerMap) map.clear();
    return map.emplace(key, juce::Image()).first->second;
}

juce::Image WidgetImageCache::linearScale(juce::Colour colour, int width, bool integerSteps, float min, float max) {
    juce::Image& slot = imageSlot(linearScales_, {colour, width, kScaleHeight, min, max, integerSteps});
    // A null image left by an earlier render also lands here, so it is tried again on the next
    // request.
    if (slot.isNull()) {
        slot = renderScaleImage({colour, width, kScaleHeight, min, max, integerSteps}, false);
        ++renderCount_;
    }
    return slot;
}

// Log scales need a map of their own: the key does not record the kind of scale, so in a shared
// map a linear image could answer for a log one.
juce::Image WidgetImageCache::logScale(juce::Colour colour, int width, bool integerSteps, float min, float max) {
    juce::Image& slot = imageSlot(logScales_, {colour, width, kScaleHeight, min, max, integerSteps});
    if (slot.isNull()) {
        slot = renderScaleImage({colour, width, kScaleHeight, min, max, integerSteps}, true);
        ++renderCount_;
    }
    return slot;
}

// Unlike the scales, the height comes from the caller, so each height of the same ruler is a
// separate entry.
juce::Image WidgetImageCache::ruler(juce::Colour colour, int width, int height, bool integerSteps, float min,
                                    float max) {
    juce::Image& slot = imageSlot(rulers_, {colour, width, height, min, max, integerSteps});
    if (slot.isNull()) {
        slot = renderRulerImage({colour, width, height, min, max, integerSteps});
        ++renderCount_;
    }
    return slot;
}

// The render count is kept, so it goes on rising as later requests fill the emptied maps again.
void WidgetImageCache::clear() {
    linearScales_.clear();
    logScales_.clear();
    rulers_.clear();
}

}  // namespace Veltra
