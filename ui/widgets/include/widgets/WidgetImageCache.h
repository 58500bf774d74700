// The small images widgets draw beside themselves, rendered once per set of parameters and handed out again
// from then on: the value scale strips of a slider (linear or logarithmic, 10 pixels high, with a base line,
// ticks and numbers) and the vertical ruler of an image preview. Each widget owns its cache. Message thread only.
#pragma once

#include <map>

#include <juce_graphics/juce_graphics.h>

namespace Veltra {

// What an image is rendered from. Keys order by min, max, width, height, integer steps, then the colour's ARGB
// value compared unsigned.
struct WidgetImageKey {
    juce::Colour colour;
    int width = 0;
    int height = 0;
    float min = 0.0f;
    float max = 0.0f;
    // For widgets whose step is exactly 1.
    bool integerSteps = false;

    bool operator==(const WidgetImageKey& other) const;
    bool operator<(const WidgetImageKey& other) const;
};

class WidgetImageCache {
public:
    using ImageMap = std::map<WidgetImageKey, juce::Image>;
    // Inserting one more image into a map that holds this many empties the map first.
    static constexpr size_t kMaxImagesPerMap = 64;
    // The height of a scale strip.
    static constexpr int kScaleHeight = 10;

    WidgetImageCache() = default;
    ~WidgetImageCache();
    WidgetImageCache(const WidgetImageCache&) = delete;
    WidgetImageCache& operator=(const WidgetImageCache&) = delete;
    // The out-of-line form of deleting a cache.
    static void destroy(WidgetImageCache* cache);

    juce::Image linearScale(juce::Colour colour, int width, bool integerSteps, float min, float max);
    juce::Image logScale(juce::Colour colour, int width, bool integerSteps, float min, float max);
    juce::Image ruler(juce::Colour colour, int width, int height, bool integerSteps, float min, float max);

    // The stored image of the key, a null image inserted first when the key is new.
    juce::Image& imageSlot(ImageMap& map, const WidgetImageKey& key);
    void clear();

    // How many images this cache has rendered.
    int renderCount() const { return renderCount_; }

private:
    ImageMap linearScales_;
    ImageMap logScales_;
    ImageMap rulers_;
    int renderCount_ = 0;
};

}  // namespace Veltra
