// The icon set decoded from the resource records, and its installation as the start-up's icon set maker.
#include "widgets/ResourceIconSet.h"

#include <cstring>

#include "app/IconSetMaker.h"
#include "app/ResourceRecordTable.h"
#include "foundation/Log.h"
#include "widgets/IconRecordTable.h"

namespace Veltra {

namespace {

// The image of a bound record; invalid when the record is missing or is no image the toolkit can decode.
juce::Image decodeRecord(int record) {
    if (record < 0 || record >= kResourceRecordCount) return {};
    const ResourceRecordEntry& entry = resourceRecordTable[static_cast<size_t>(record)];
    if (entry.data == nullptr || entry.size <= 0) return {};
    return juce::ImageFileFormat::loadFrom(entry.data, static_cast<size_t>(entry.size));
}

// The icon of a table row: its base record, with the badge drawn unscaled over the top-left corner of a copy
// of the base's pixels.
juce::Image decodeIcon(const IconRecord& row) {
    juce::Image base = decodeRecord(row.record);
    if (!base.isValid() || row.badge < 0) return base;
    const juce::Image badge = decodeRecord(row.badge);
    if (!badge.isValid()) return {};
    juce::Image icon = base.convertedToFormat(juce::Image::ARGB).createCopy();
    juce::Graphics g(icon);
    g.drawImageAt(badge, 0, 0);
    return icon;
}

const bool makerInstalled = (setIconSetMaker(&makeResourceIconSet), true);

}  // namespace

ResourceIconSet::ResourceIconSet() : fallback_(juce::Image::RGB, 1, 1, true) {
    (void)makerInstalled;
    icons_.reserve(kIconRecords.size());
    for (size_t id = 0; id < kIconRecords.size(); ++id) {
        juce::Image icon = decodeIcon(kIconRecords[id]);
        if (!icon.isValid()) {
            logError("Couldn't load icon %u", static_cast<unsigned>(id));
            icon = fallback_;
        }
        icons_.push_back(std::move(icon));
    }
}

std::shared_ptr<const juce::Image> ResourceIconSet::imageFromPixels(uint32_t width, uint32_t height,
                                                                    const uint8_t* bgra) const {
    if (width == 0 || height == 0 || bgra == nullptr) return nullptr;
    auto image = std::make_shared<juce::Image>(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height),
                                               false);
    const juce::Image::BitmapData pixels(*image, juce::Image::BitmapData::writeOnly);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(pixels.getLinePointer(static_cast<int>(y)), bgra + size_t{y} * width * 4, size_t{width} * 4);
    return image;
}

IconSet* makeResourceIconSet() { return new ResourceIconSet(); }

}  // namespace Veltra
