// The typefaces every text of the user interface is drawn with: the DejaVu fonts compiled into the program,
// so that no text width depends on the fonts or the font configuration of the machine.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Veltra {

// The compiled-in typefaces, made from memory on first use (message thread).
juce::Typeface::Ptr embeddedSansTypeface();
juce::Typeface::Ptr embeddedSansBoldTypeface();
juce::Typeface::Ptr embeddedMonospacedTypeface();

// The embedded typeface that stands for the font's name and style: the toolkit's default sans-serif and
// monospaced names and the DejaVu names; null for any other name.
juce::Typeface::Ptr embeddedTypefaceFor(const juce::Font& font);

// The user-interface font: the sans-serif typeface at height 13, plain.
juce::Font platformUiFont();
// The monospaced typeface at the height that makes the outline of an "x" 6 units tall.
juce::Font platformMonospaceFont();

// The font whose letter "x" has an outline xHeight units tall: measured at height 1, then scaled.
juce::Font fontWithXHeight(const juce::Font& plainFont, float xHeight);
// As above for a typeface name, resolved through the toolkit (and so through the default look-and-feel).
juce::Font fontWithXHeight(const juce::String& typefaceName, float xHeight);

}  // namespace Veltra
