// The compiled-in DejaVu typefaces and the fonts of the user interface made from them.
#include "widgets/PlatformFonts.h"

#include <cstddef>

namespace Veltra {

namespace embeddedfonts {
// Hands out three typefaces built from font data linked into the program, and the fonts derived
// from them. The first request creates one shared holder that builds all three faces together, and
// later requests reuse it. Fonts are sized either by their full height or by the height of a
// lowercase x, which is measured from the glyph outline.
extern const char DejaVuSans[];
extern const std::size_t DejaVuSansSize;
extern const char DejaVuSans_Bold[];
extern const std::size_t DejaVuSans_BoldSize;
extern const char DejaVuSansMono[];
extern const std::size_t DejaVuSansMonoSize;
}  // namespace embeddedfonts

namespace {

constexpr float kUiFontHeight = 13.0f;
// This is the height of the letter x; the font height computed from it is larger.
constexpr float kMonospacedXHeight = 6.0f;

// The typefaces, made on first use and released with the toolkit, before it counts what is left.
class EmbeddedTypefaces final : public juce::DeletedAtShutdown {
public:
    static EmbeddedTypefaces& get() {
        if (instance == nullptr) instance = new EmbeddedTypefaces();
        return *instance;
    }
    // Clearing the pointer means that a later get() builds a new holder and does not return the
    // deleted one.
    ~EmbeddedTypefaces() override { instance = nullptr; }

    const juce::Typeface::Ptr sans = make(embeddedfonts::DejaVuSans, embeddedfonts::DejaVuSansSize);
    const juce::Typeface::Ptr sansBold = make(embeddedfonts::DejaVuSans_Bold, embeddedfonts::DejaVuSans_BoldSize);
    const juce::Typeface::Ptr monospaced = make(embeddedfonts::DejaVuSansMono, embeddedfonts::DejaVuSansMonoSize);

private:
    static juce::Typeface::Ptr make(const char* data, std::size_t size) {
        return juce::Typeface::createSystemTypefaceFor(data, size);
    }
    static inline EmbeddedTypefaces* instance = nullptr;
};

}  // namespace

juce::Typeface::Ptr embeddedSansTypeface() { return EmbeddedTypefaces::get().sans; }

juce::Typeface::Ptr embeddedSansBoldTypeface() { return EmbeddedTypefaces::get().sansBold; }

juce::Typeface::Ptr embeddedMonospacedTypeface() { return EmbeddedTypefaces::get().monospaced; }

// Matches both the toolkit's default family names and the real names of the embedded faces. Bold
// selects a separate face for sans only; a bold monospaced font gets the same face as a plain one.
// Other names give null, which leaves the choice to the caller.
juce::Typeface::Ptr embeddedTypefaceFor(const juce::Font& font) {
    const juce::String& name = font.getTypefaceName();
    if (name == juce::Font::getDefaultMonospacedFontName() || name == embeddedMonospacedTypeface()->getName())
        return embeddedMonospacedTypeface();
    if (name == juce::Font::getDefaultSansSerifFontName() || name == embeddedSansTypeface()->getName())
        return font.isBold() ? embeddedSansBoldTypeface() : embeddedSansTypeface();
    return nullptr;
}

juce::Font platformUiFont() { return juce::Font(embeddedSansTypeface()).withHeight(kUiFontHeight); }

juce::Font platformMonospaceFont() { return fontWithXHeight(juce::Font(embeddedMonospacedTypeface()), kMonospacedXHeight); }

// Measures the x outline at font height 1 and scales from there, since outlines grow in proportion
// to the height. If the x measures 0.5, an asked x height of 6 gives a font height of 12.
juce::Font fontWithXHeight(const juce::Font& plainFont, float xHeight) {
    const juce::Font unit = plainFont.withHeight(1.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(unit, "x", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    const float measured = outline.getBounds().getHeight();
    // A typeface without an "x" outline keeps the asked height as its font height.
    return unit.withHeight(measured > 0.0f ? xHeight / measured : xHeight);
}

juce::Font fontWithXHeight(const juce::String& typefaceName, float xHeight) {
    return fontWithXHeight(juce::Font(typefaceName, 1.0f, juce::Font::plain), xHeight);
}

}  // namespace Veltra
