// The scale strips and the ruler of the widget image cache. Every tick loop is bounded by the image's size, and
// a range that is empty or not finite gets its lines and end labels but no ticks between them.
#include "widgets/ScaleImages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Renders a horizontal scale strip and a vertical ruler into transparent images, each with end
// marks, labels and inner ticks. A renderer first draws what needs no valid range, then turns the
// space one label needs into a span of values and picks a round step at least that large. Tick
// helpers produce values or decade positions that keep clear of both ends, and the renderer maps
// them to pixels and labels them. The step's decade sets how many decimals linear labels get, so
// neighbouring labels stay distinct.
constexpr double kLog2 = 0.30103;
constexpr double kLog4 = 0.60206;
constexpr double kLog5 = 0.69897;
constexpr double kDenseMargin = 0.22577249674798588;

// max(0, -floor(log10 |x|)): the decimals that show the leading digit of x; 0 for 0 and values not finite.
int leadingDecimals(double x) {
    // 0.03 lies in decade -2 and needs 2 decimals; 250 lies in decade 2, which the clamp turns
    // into 0. Zero gives minus infinity here, which the next line catches.
    const double decade = std::floor(std::log10(std::fabs(x)));
    if (!std::isfinite(decade)) return 0;
    return static_cast<int>(std::clamp(-decade, 0.0, 20.0));
}

// The ticks of a step on [a, b]: from floor(a / t + 1.75) t on, every t, up to b - 0.75 t; at most `limit`.
std::vector<double> ticksOfStep(double a, double b, double t, int limit) {
    std::vector<double> ticks;
    // The negated comparisons also reject NaN, and a step of 0 from niceStep ends here with no
    // ticks.
    if (!(t > 0.0) || !std::isfinite(t) || !std::isfinite(a) || !std::isfinite(b) || !(b > a)) return ticks;
    // Ticks stay three quarters of a step away from both ends, where the end labels stand: on 0 to
    // 10 with step 2 the ticks are 2, 4, 6 and 8.
    const double first = std::floor(a / t + 1.75);
    const double last = b - 0.75 * t;
    for (int i = 0; i < limit; ++i) {
        // Multiplying afresh for each tick keeps rounding errors from adding up along the scale.
        const double k = (first + i) * t;
        if (k > last) break;
        ticks.push_back(k);
    }
    return ticks;
}

juce::String tickValueLabel(double value, int decade) {
    if (decade >= 0) return juce::String(static_cast<juce::int64>(std::llround(value)));
    return juce::String(value, std::min(-decade, 20));
}

struct ScalePainter {
    juce::Graphics& g;
    juce::Colour lineColour;
    juce::Colour textColour;
    juce::Font font;

    void line(float x1, float y1, float x2, float y2) {
        g.setColour(lineColour);
        g.drawLine(x1, y1, x2, y2);
    }
    void text(const juce::String& label, juce::Rectangle<int> area, juce::Justification justification,
              bool ellipsis) {
        g.setColour(textColour);
        g.setFont(font);
        g.drawText(label, area, justification, ellipsis);
    }
};

// A tick at multiplier times a power of ten, with its position measured in decades: decade 1 with
// multiplier 5 is the value 50 at 1.69897.
struct LogTick {
    double decade;
    int multiplier;
    double position() const {
        switch (multiplier) {
            case 2: return decade + kLog2;
            case 4: return decade + kLog4;
            case 5: return decade + kLog5;
            default: return decade;
        }
    }
};

// The ticks of a logarithmic scale from lq to lmax decades with n labels' room.
std::vector<LogTick> logTicks(double lq, double lmax, int labels, bool integerSteps, int limit) {
    std::vector<LogTick> ticks;
    const double decades = lmax - lq;
    if (!std::isfinite(lq) || !std::isfinite(lmax) || !(decades > 0.0) || labels < 1) return ticks;
    LogTick tick{};
    double lastAllowed = 0.0;
    double sparseStep = 0.0;
    // With room for more than three labels per decade, ticks run 1, 2, 5 in each decade; otherwise
    // only powers of ten are used.
    const bool dense = labels > 3.0 * decades;
    if (dense) {
        // Picks the first of 2, 5 or 10 that is far enough from the start: a scale from 1 begins
        // at 2, one from 2 begins at 5, and one from 5 begins at 10.
        const double j = std::floor(1.0 + lq + kDenseMargin);
        if (j > lq + 0.6989700043360189 + 0.25)
            tick = {j - 1.0, 2};
        else if (j > lq + 0.3762874945799765)
            tick = {j - 1.0, 5};
        else
            tick = {j, 1};
        lastAllowed = lmax - kDenseMargin;
    } else {
        // r is the number of decades one label takes up. Six decades from 1 with three labels give
        // r = 2, a first tick at decade 2, a limit of 4.5 and a step of 2, so 100 and 10000 are
        // marked.
        const double r = decades / labels;
        tick = {std::floor(1.0 + lq + 0.75 * r), 1};
        lastAllowed = lmax - 0.75 * r;
        sparseStep = std::max(1.0, std::ceil(r));
    }
    // Whole-number scales have no ticks below 1.
    if (integerSteps && tick.decade < 0.0) tick = {0.0, 1};
    for (int i = 0; i < limit && tick.position() <= lastAllowed; ++i) {
        ticks.push_back(tick);
        if (!dense)
            tick = {tick.decade + sparseStep, 1};
        else if (tick.multiplier == 1)
            tick.multiplier = 2;
        else if (tick.multiplier == 2)
            tick.multiplier = tick.decade + kLog5 > lastAllowed ? 4 : 5;
        else
            tick = {tick.decade + 1.0, 1};
    }
    return ticks;
}

}  // namespace

juce::String formatTickLabel(int decimals, double value) {
    // Whole values are printed without decimals whatever was asked; the bound keeps the conversion
    // to a 64-bit integer in range.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15) return juce::String(static_cast<juce::int64>(value));
    if (!std::isfinite(value)) return juce::String(value);
    const auto scaled = static_cast<float>(std::pow(10.0, decimals) * value);
    // One more decimal is added when the asked number would visibly round the value: 0.25 with one
    // decimal scales to 2.5, so it is printed with two.
    if (std::fabs(scaled - std::floor(scaled + 0.5f)) > 0.05f) ++decimals;
    return juce::String(value, std::clamp(decimals, 0, 20));
}

// Returns a step of 1, 2 or 5 times a power of ten that is no smaller than the minimum: 1.5 gives
// 2, 3 gives 5 and 7 gives 10. A minimum that is not positive and finite gives 0, which means no
// ticks.
double niceStep(double minimum) {
    if (!(minimum > 0.0) || !std::isfinite(minimum)) return 0.0;
    const double t = std::pow(10.0, std::ceil(std::log10(minimum)));
    if (t > 5.0 * minimum) return t * 0.2;
    if (t > 2.0 * minimum) return t * 0.5;
    return t;
}

juce::Image renderScaleImage(const WidgetImageKey& key, bool logarithmic) {
    const int width = std::max(1, key.width);
    const float w = static_cast<float>(width);
    juce::Image image(juce::Image::ARGB, width, WidgetImageCache::kScaleHeight, true);
    juce::Graphics g(image);
    ScalePainter paint{g, key.colour, key.colour.brighter(0.5f), getAppLookAndFeel().getScaledFont(0.7f)};

    paint.line(0.5f, 9.5f, w - 0.5f, 9.5f);
    paint.line(0.5f, 7.5f, 0.5f, 9.5f);
    paint.line(w - 0.5f, 7.5f, w - 0.5f, 9.5f);

    const double min = key.min, max = key.max;
    // A minimum of 0 has no logarithm, so 1 % of the maximum takes its place and a logarithmic
    // scale then spans two decades. The label still shows the real minimum.
    const double q = min == 0.0 ? 0.01 * max : min;
    const int minDecimals = leadingDecimals(q);
    const int maxDecimals = leadingDecimals(max);
    const juce::String minLabel = formatTickLabel(minDecimals, min);
    const juce::String maxLabel = formatTickLabel(maxDecimals, max);
    paint.text(minLabel, {0, 1, 100, 5}, juce::Justification::left, true);
    paint.text(maxLabel, {width - 100, 1, 100, 5}, juce::Justification::right, true);

    if (key.width < 1 || !std::isfinite(min) || !std::isfinite(max) || !(max > min)) return image;

    const double labelWidth =
        1.7 * std::max(paint.font.getStringWidthFloat(minLabel), paint.font.getStringWidthFloat(maxLabel));
    // A strip 300 wide gives 35 pixels per label, and narrow strips get 25. The spacing is
    // therefore never 0 when the width is divided by it.
    const double base = w / 15.0 > 10.0 ? 15.0 + w / 15.0 : 25.0;
    const int spacing = static_cast<int>(std::max(labelWidth, base));

    auto drawTick = [&](int x, const juce::String& label) {
        const auto fx = static_cast<float>(x);
        paint.line(fx + 0.5f, 7.5f, fx + 0.5f, 9.5f);
        paint.text(label, {x - 50, 1, 100, 5}, juce::Justification::centred, true);
    };

    // Logarithms of the ends need both above 0 (a minimum of 0 stands for 1 % of the maximum).
    if (logarithmic && min >= 0.0 && max > 0.0) {
        const double lq = std::log10(std::fabs(q));
        const double lmax = std::log10(std::fabs(max));
        const double decades = lmax - lq;
        for (const LogTick& tick : logTicks(lq, lmax, width / spacing, key.integerSteps, 3 * width + 3)) {
            const int x = static_cast<int>(std::floor((tick.position() - lq) * w / decades));
            const double value = tick.multiplier * std::pow(10.0, tick.decade);
            drawTick(x, tickValueLabel(value, -leadingDecimals(std::pow(10.0, tick.decade))));
        }
        return image;
    }

    const double perLabel = spacing / w * (max - min);
    double step = 0.0;
    // Ranges whose ends are multiples of 90, up to 720 wide, are stepped like angles. For 0 to 360
    // on 300 pixels with a spacing of 35, a label takes 42 units, so the step is 45.
    if (std::fmod(min, 90.0) == 0.0 && std::fmod(max, 90.0) == 0.0 && max - min <= 720.0) {
        step = 360.0;
        for (double degrees : {30.0, 45.0, 90.0, 180.0})
            if (degrees > perLabel) {
                step = degrees;
                break;
            }
    } else {
        step = niceStep(perLabel);
    }
    // Steps below 1 are raised to 1, so that a whole-number scale gets no fractional ticks.
    if (key.integerSteps && step > 0.0) step = std::max(step, 1.0);
    const int decade = step > 0.0 ? static_cast<int>(std::floor(std::log10(step))) : 0;
    for (double k : ticksOfStep(min, max, step, width + 1)) {
        const int x = static_cast<int>(std::floor((k - min) * w / (max - min)));
        drawTick(x, tickValueLabel(k, decade));
    }
    return image;
}

juce::Image renderRulerImage(const WidgetImageKey& key) {
    const int width = std::max(1, key.width), height = std::max(1, key.height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    ScalePainter paint{g, key.colour, key.colour.brighter(0.5f), getAppLookAndFeel().getScaledFont(0.7f)};

    // Lines run through pixel centres, so that each is one crisp pixel wide.
    paint.line(w - 0.5f, 0.0f, w - 0.5f, h);
    paint.line(w, 0.5f, w - 5.0f, 0.5f);
    paint.line(w, h - 0.5f, w - 5.0f, h - 0.5f);
    const double min = key.min, max = key.max;
    paint.text(formatTickLabel(leadingDecimals(max), max), {0, height - 5, width - 5, 5},
               juce::Justification::bottomRight, false);

    if (key.width < 1 || key.height < 1 || !std::isfinite(min) || !std::isfinite(max) || !(max > min)) return image;

    // Labels are spaced more widely on taller rulers: 1.5 font heights at 50 pixels, and 2.5 from
    // 150 pixels on.
    const double f = std::min(0.01 * h + 1.0, 2.5);
    const double perLabel = paint.font.getHeight() * f / h * (max - min);
    const double step = niceStep(perLabel);
    const int decade = step > 0.0 ? static_cast<int>(std::floor(std::log10(step))) : 0;
    for (double k : ticksOfStep(min, max, step, height + 1)) {
        // Values grow downwards, with the minimum at the top edge and the labelled maximum at the
        // bottom.
        const int y = static_cast<int>(std::floor((k - min) * h / (max - min)));
        const float fy = static_cast<float>(y) + 0.5f;
        paint.line(w, fy, w - 3.0f, fy);
        paint.text(tickValueLabel(k, decade), {1, y - 5, width - 5, 10}, juce::Justification::centredRight, false);
    }
    return image;
}

}  // namespace Veltra
