// The ruler of the pixel-density calculator: tick spacing, labelled step and unit chosen from the width of a
// label in the ruler's font, then the ticks and labels, in single precision.
#include "PixelDensityRuler.h"

#include <algorithm>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

struct RulerUnit {
    const char* name;
    float factor;
    int decimalShift;
    float threshold;  // metres: the first unit whose threshold is at most the labelled length is taken
};

constexpr RulerUnit kRulerUnits[] = {
    {"m", 1.0f, 0, 0.49f},
    {"cm", 100.0f, 2, 0.009f},
    {"mm", 1000.0f, 3, 0.0f},
};

constexpr float kRulerLeft = 24.5f;
constexpr float kRulerRight = 383.5f;
constexpr float kRulerLength = 359.0f;
constexpr float kBaseLineY = 159.5f;

}  // namespace

void paintPixelDensityRuler(juce::Graphics& g, double dpi) {
    g.setColour(juce::Colour(0x40000000));
    g.fillRect(16, 140, 368, 24);
    g.setColour(juce::Colours::white);
    const juce::Font font = getAppLookAndFeel().getScaledFont(0.92f);
    g.setFont(font);
    g.drawLine(kRulerLeft, kBaseLineY, kRulerRight, kBaseLineY);

    const float labelSpacing = font.getStringWidthFloat("0mm") + 5.0f;
    // From 0.1 mm up by decades until five ticks leave room for a label; the DPI is at least 1, so this ends.
    float tick = static_cast<float>(dpi * 0.0001 / 0.0254);
    float metres = 0.0001f;
    int decimals = 4;
    while (5.0f * tick < labelSpacing && tick > 0.0f && tick < kRulerLength) {
        tick *= 10.0f;
        metres *= 10.0f;
        --decimals;
    }
    float labelled = tick;
    float minor = tick;
    if (labelSpacing > 2.0f * tick) {
        labelled = 5.0f * tick;
        metres *= 5.0f;
    } else if (labelSpacing > tick) {
        labelled = 2.0f * tick;
        metres *= 2.0f;
    } else {
        minor = tick / 10.0f;
    }
    const RulerUnit* unit = &kRulerUnits[2];
    for (const RulerUnit& candidate : kRulerUnits) {
        if (candidate.threshold <= metres) {
            unit = &candidate;
            break;
        }
    }
    const float labelStep = metres * unit->factor;
    const int labelDecimals = decimals - unit->decimalShift;

    g.drawText(juce::String("0") + unit->name, juce::Rectangle<float>(27.0f, 143.0f, labelled - 5.0f, 15.0f),
               juce::Justification::topLeft, false);
    float label = 0.0f;
    for (float t = 0.0f; t < kRulerLength; t += labelled) {
        const float x = kRulerLeft + t;
        g.drawLine(x, 144.5f, x, kBaseLineY);
        if (t > 0.0f) {
            label += labelStep;
            const juce::String text =
                labelDecimals > 0 ? juce::String(label, labelDecimals) : juce::String(juce::roundToInt(label));
            g.drawText(text, juce::Rectangle<float>(x + 2.5f, 143.0f, std::min(kRulerLength - t, labelled - 5.0f), 15.0f),
                       juce::Justification::topLeft, false);
        }
        for (int k = 1; static_cast<float>(k) * minor < 0.95f * labelled && x + static_cast<float>(k) * minor <= kRulerRight;
             ++k) {
            const float minorX = x + static_cast<float>(k) * minor;
            g.drawLine(minorX, 156.5f, minorX, kBaseLineY);
        }
    }
}

}  // namespace Veltra
