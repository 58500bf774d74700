// The application's icon set: the 158 icons decoded once from the bound records of the resource data file
// (IconRecordTable.h says which record makes which icon), a 1 x 1 black fallback in place of every icon whose
// records do not decode. The start-up makes it through the icon set maker slot, which this library fills.
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "nodes/IconSet.h"

namespace Veltra {

class ResourceIconSet : public IconSet {
public:
    // Decodes every icon from resourceRecordTable; each that fails logs "Couldn't load icon %u" once.
    ResourceIconSet();

    int imageCount() const override { return static_cast<int>(icons_.size()); }
    const juce::Image& image(int iconId) const override { return icons_[static_cast<size_t>(iconId)]; }
    const juce::Image& fallbackImage() const override { return fallback_; }
    std::shared_ptr<const juce::Image> imageFromPixels(uint32_t width, uint32_t height,
                                                       const uint8_t* bgra) const override;
    std::shared_ptr<const juce::Image> sharedImage(const juce::Image& image) const override {
        return std::make_shared<const juce::Image>(image);
    }

private:
    juce::Image fallback_;
    std::vector<juce::Image> icons_;
};

// The icon set maker of the start-up.
IconSet* makeResourceIconSet();

}  // namespace Veltra
