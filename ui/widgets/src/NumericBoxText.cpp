// The numeric box's formatting rule (as many decimals as the width and the value need, the infinity sign, the
// ellipsis when nothing fits) and its reading of typed expressions.
#include "NumericBoxText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Veltra::numericboxtext {

namespace {

// Turns a number into text that fits a given pixel width, and typed text back into a number.
// format picks a notation in stages: the infinity sign, six significant digits beyond 1e10 either
// way, fixed decimals, then a rounded whole number. The number of decimals is worked out from the
// value's magnitude and the room the font leaves, and the result goes to one of the two notation
// helpers. evaluate maps the infinity sign back to the 1e10 that format shows as that sign, so a
// shown infinity can be read in again.
constexpr double kShownInfinity = 1e10;

juce::String generalNotation(double v, int significantDigits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significantDigits, v);
    return text;
}

// n decimals (1 to 6) of the magnitude rounded half up, with a "-" in front of negative values.
juce::String fixedNotation(double v, int n) {
    juce::int64 scale = 1;
    for (int i = 0; i < n; ++i) scale *= 10;
    const auto digits = static_cast<juce::int64>(std::floor(std::fabs(v) * static_cast<double>(scale) + 0.5));
    // The remainder loses its leading zeros, so padding restores them: 3.05 with n = 2 gives
    // digits 305, split into 3 and 5, and "5" must become "05".
    juce::String text = juce::String(digits / scale) + "." + juce::String(digits % scale).paddedLeft('0', n);
    return v < 0.0 ? "-" + text : text;
}

// Answers 0 for every name, so that a typed name counts as 0.
class ZeroScope final : public juce::Expression::Scope {
public:
    juce::Expression getSymbolValue(const juce::String&) const override { return juce::Expression(0.0); }
};

}  // namespace

const juce::String& infinitySign() {
    static const juce::String sign = juce::String::charToString(static_cast<juce::juce_wchar>(0x221e));
    return sign;
}

const juce::String& ellipsis() {
    static const juce::String dots = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    return dots;
}

juce::String format(double v, int decimals, const juce::Font& font, float limit, bool showInfinity) {
    if (showInfinity && v == kShownInfinity) return infinitySign();
    if (v < -kShownInfinity || v > kShownInfinity) return generalNotation(v, 6);
    if (decimals > 0) {
        // At least 1, because the room is divided by this width below.
        const int zeroWidth = std::max(1, font.getStringWidth("0"));
        float available = limit - font.getStringWidthFloat(".");
        if (v < 0.0) available -= font.getStringWidthFloat("-");
        const bool isZero = v == 0.0;
        // The small addend keeps exact powers of ten from dropping a decade when the logarithm
        // comes out just under a whole number.
        const int magnitude = isZero ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v)) + 1e-7));
        const int integerDigits = std::max(magnitude, 0);
        int maxDecimals = std::max(7 - integerDigits, 0);
        const float room = available - static_cast<float>((integerDigits + 1) * zeroWidth);
        if (room < 0.0f) return ellipsis();
        maxDecimals = std::min(maxDecimals, static_cast<int>(std::floor(room / static_cast<float>(zeroWidth))));
        const int wanted = std::min({std::max(6 - integerDigits, 0), decimals, maxDecimals});
        // A nonzero value below 1 keeps two significant digits even when fewer decimals were asked
        // for or fit: 0.00123 has magnitude -3, so n is at least 4 and the text is "0.0012".
        int n = isZero ? wanted : std::max(wanted, 1 - magnitude);
        // Decimals are added while there is room and the value is not yet shown closely enough:
        // 1.234 with two decimals asked gives 123.4, then 1234, and stops at three.
        while (n < maxDecimals) {
            const double u = std::fabs(v) * std::pow(10.0, n);
            if (std::fabs(std::floor(u + 0.5) - u) < 0.005) break;
            ++n;
        }
        if (n != 0) return n <= 6 ? fixedNotation(v, n) : generalNotation(v, n);
    }
    const juce::String text(static_cast<juce::int64>(std::floor(v + 0.5)));
    if (font.getStringWidthFloat(text) > limit) return ellipsis();
    return text;
}

std::optional<double> evaluate(const juce::String& typed) {
    const juce::String number(static_cast<juce::int64>(kShownInfinity));
    // Commas become points before parsing, so a comma cannot separate the arguments of a function.
    const juce::String text = typed.replace(",", ".").replace(infinitySign(), number).replace("inf", number, true);
    juce::String parseError;
    const juce::Expression expression(text, parseError);
    if (parseError.isNotEmpty()) return std::nullopt;
    juce::String evaluationError;
    const double result = expression.evaluate(ZeroScope(), evaluationError);
    if (std::isnan(result)) return std::nullopt;
    return result;
}

}  // namespace Veltra::numericboxtext
