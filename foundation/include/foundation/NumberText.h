// Reading numbers from outside text without the toolkit's number readers, which overflow signed integers on
// over-long digit runs: one decimal number read with std::from_chars, and JSON text whose numbers the toolkit's
// parser can hold.
#pragma once

#include <string_view>

#include <juce_core/juce_core.h>

// The longest decimal number at the start of the text: one optional sign, digits with an optional point and an
// optional exponent. Nothing readable gives 0; a value beyond the range of a double gives infinity with its
// sign, one too small for it gives zero.
double readDecimalNumber(std::string_view text);

// Parses the JSON text with the toolkit's parser once every number in it (outside strings) has an integer part
// that fits a signed 64-bit integer and an exponent of at most nine significant digits, and the text does not
// end after a minus sign. Otherwise a void var and the error line "<what>: the number at byte N is too long to
// read" (or "... ends the text"). Text that is not well-formed UTF-8 is refused ("<what>: the text is not valid
// UTF-8"), and so is one whose brackets nest deeper than 256 ("<what>: the bracket at byte N nests too deep").
juce::var parseJsonText(const juce::String& text, const std::string& what);
