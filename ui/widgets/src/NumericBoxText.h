// The text of a numeric box: a value formatted to fit a width in a font, and typed text read as an arithmetic
// expression.
#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

namespace Veltra::numericboxtext {

// The infinity sign and the ellipsis the box shows.
const juce::String& infinitySign();
const juce::String& ellipsis();

// The number v with decimals d within the limit width (pixels x 1.3) in the font; with showInfinity, 1e10 is the
// infinity sign.
juce::String format(double v, int decimals, const juce::Font& font, float limit, bool showInfinity);

// The value of a typed expression ("," as the decimal point, "inf" and the infinity sign as 1e10, unknown names as
// 0); nothing when the text does not parse or its value is not a number. The result may be infinite.
std::optional<double> evaluate(const juce::String& text);

}  // namespace Veltra::numericboxtext
