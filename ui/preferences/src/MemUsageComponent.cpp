// The out-of-core page's memory picture: the amounts from one reading, the bar and the legend.
#include "preferences/MemUsageComponent.h"

#include <algorithm>

#include "devices/OutOfCorePool.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Shows how physical memory is shared between this application, out-of-core data and the rest of
// the system. setOutOfCoreState stores the settings and asks for a repaint; paint then takes a
// fresh memory reading, has layoutMemUsage turn it into amounts and pixel widths, and draws both
// bar and legend from that one result. layoutMemUsage does arithmetic only, so it can be called
// without a component.
const juce::Colour kApplicationColour(0xff505090);
const juce::Colour kOutOfCoreUsedColour(0xff905050);
const juce::Colour kStripeColour(0xff7e5090);
const juce::Colour kOtherSystemColour(0xff908150);
const juce::Colour kOutlineColour(0xff808080);

juce::String sizeText(uint64_t bytes) { return juce::File::descriptionOfSizeInBytes(static_cast<int64_t>(bytes)); }

// A 7 x 7 tile of diagonal stripes for the free part of the limit.
juce::Image stripeTile() {
    // The true clears the tile, so the pixels between the stripes stay transparent.
    juce::Image tile(juce::Image::ARGB, 7, 7, true);
    juce::Graphics g(tile);
    g.setColour(kStripeColour);
    juce::Path stripes;
    // The two shapes join up when the tile repeats: the band leaves the right edge between y 4 and
    // 7, where the corner shape starts on the left edge, and that corner meets the next tile's top
    // between x 0 and 3.
    stripes.startNewSubPath(0, 0);
    stripes.lineTo(3, 0);
    stripes.lineTo(7, 4);
    stripes.lineTo(7, 7);
    stripes.closeSubPath();
    stripes.startNewSubPath(0, 4);
    stripes.lineTo(3, 7);
    stripes.lineTo(0, 7);
    stripes.closeSubPath();
    g.fillPath(stripes);
    return tile;
}

}  // namespace

// Amounts are in bytes, widths in pixels. In GiB, with 16 physical, 10 used, 6 resident, 2 out of
// core and a limit of 12, the application gets 4, the rest of the system 10 - 6 = 4 and the free
// limit 10. On a bar of 160 pixels that is 40, 20 and 40 pixels, and the free limit's 100 are cut
// to the remaining 60.
MemUsageLayout layoutMemUsage(const MemoryInfo& memory, uint64_t outOfCoreUsed, uint64_t limitBytes, int barWidth) {
    MemUsageLayout layout;
    const uint64_t o = outOfCoreUsed;
    // The out-of-core amount can exceed the resident one. Taking the larger keeps the unsigned
    // held - o from wrapping: resident 1 and o 2 give an application share of 0.
    const uint64_t held = std::max(memory.resident, o);
    layout.outOfCore = o;
    layout.application = held - o;
    // The min calls here and on the next line likewise stop the subtraction at 0.
    layout.otherSystem = memory.used - std::min(memory.used, held);
    layout.freeLimit = limitBytes - std::min(o, limitBytes);
    // Avoids dividing by zero. The amounts are already filled in, so the legend still has its
    // numbers.
    if (memory.physical == 0 || barWidth <= 0) return layout;
    const float k = static_cast<float>(barWidth) / static_cast<float>(memory.physical);
    // Rounds down and never hands out more than is left, so the widths cannot add up to more than
    // the bar. The order of the calls below sets the priority, and the free limit comes last.
    const auto widthOf = [k](uint64_t amount, int remaining) {
        return std::min(remaining, static_cast<int>(static_cast<float>(amount) * k));
    };
    int remaining = barWidth;
    layout.applicationWidth = widthOf(layout.application, remaining);
    remaining -= layout.applicationWidth;
    layout.outOfCoreWidth = widthOf(layout.outOfCore, remaining);
    remaining -= layout.outOfCoreWidth;
    layout.otherSystemWidth = widthOf(layout.otherSystem, remaining);
    remaining -= layout.otherSystemWidth;
    layout.freeLimitWidth = widthOf(layout.freeLimit, remaining);
    return layout;
}

MemUsageComponent::MemUsageComponent() = default;
MemUsageComponent::~MemUsageComponent() = default;

void MemUsageComponent::setOutOfCoreState(bool enabled, uint64_t limitGiB) {
    enabled_ = enabled;
    limit_ = limitGiB;
    repaint();
}

void MemUsageComponent::paint(juce::Graphics& g) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    const int w = getWidth();
    const juce::FillType stripes(stripeTile(), juce::AffineTransform());
    const MemoryInfo memory = getMemoryInfo();
    // The limit is kept in GiB, and the shift by 30 makes it bytes. When out-of-core is off it
    // counts as 0, which leaves no striped part.
    const uint64_t limitBytes = enabled_ ? limit_ << 30 : 0;

    g.setColour(lf.getTextColour());
    g.setFont(lf.getFont());
    const juce::Rectangle<int> strip(16, 0, w - 32, 20);
    const int half = (w - 32) / 2;
    g.drawText("Total system RAM: " + sizeText(memory.physical), strip.withWidth(half),
               juce::Justification::centredLeft, true);
    g.drawText("Total system RAM used: " + sizeText(memory.used), strip.withTrimmedLeft(half),
               juce::Justification::centredLeft, true);

    const int barWidth = w - 48;
    const MemUsageLayout layout = layoutMemUsage(memory, getOutOfCoreMemoryUsed(), limitBytes, barWidth);
    g.setColour(kOutlineColour);
    // Drawn before the segments, which therefore cover the outline where they lie.
    g.drawRect(24, 36, barWidth, 60, 1);
    g.setColour(kApplicationColour);
    g.fillRect(24, 36, layout.applicationWidth, 60);
    g.setColour(kOutOfCoreUsedColour);
    g.fillRect(24 + layout.applicationWidth, 36, layout.outOfCoreWidth, 60);
    g.setColour(kOtherSystemColour);
    // Placed from the right end of the bar, while the other segments grow from the left. The
    // striped part fills in between and may leave a gap of plain background.
    g.fillRect(24 + barWidth - layout.otherSystemWidth, 36, layout.otherSystemWidth, 60);
    g.setFillType(stripes);
    g.fillRect(24 + layout.applicationWidth + layout.outOfCoreWidth, 36, layout.freeLimitWidth, 60);

    // Two legend columns: a width of 400 gives h = 200, with entries from 24 to 200 and from 200
    // to 376.
    const int h = w / 2;
    drawLegendEntry(g, {24, 104, h - 24, 20}, "Out of core used", kOutOfCoreUsedColour, layout.outOfCore);
    drawLegendEntry(g, {h, 104, h - 24, 20}, "Out of core limit", stripes, layout.freeLimit);
    drawLegendEntry(g, {24, 128, h - 24, 20}, "Veltra", kApplicationColour, layout.application);
    drawLegendEntry(g, {h, 128, h - 24, 20}, "OS and other applications", kOtherSystemColour, layout.otherSystem);
}

// Cuts its own copy of area into swatch, text and amount. An entry 176 wide gives 31 to the swatch
// and 64 to the amount; the 81 between leave 73 for the text after 4 pixels of padding on each
// side.
void MemUsageComponent::drawLegendEntry(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                        const juce::FillType& fill, uint64_t amount) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    g.setFillType(fill);
    g.fillRoundedRectangle(area.withWidth(std::min(area.getWidth(), 31)).withHeight(19).toFloat(), 2.0f);
    area.removeFromLeft(std::min(area.getWidth(), 31));
    g.setColour(lf.findColour(juce::Label::textColourId));
    g.setFont(lf.getFont());
    const juce::Rectangle<int> amountSlot = area.removeFromRight(std::min(area.getWidth(), 64));
    g.drawText(sizeText(amount), amountSlot, juce::Justification::centredLeft, true);
    g.drawText(text, area.getX() + 4, area.getY(), std::max(area.getWidth() - 8, 0), area.getHeight(),
               juce::Justification::centredLeft, true);
}

}  // namespace Veltra
