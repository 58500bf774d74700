// The scriptable label: its record and the update of text, colour and size.
#include "lua/gui/LuaLabel.h"

#include "LuaWidgetText.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Carries a script's label settings from the record to a juce::Label. The constructor styles an
// empty label, and update() then applies text, colour and size; nothing here writes back to the
// record.
const int32_t kDefaultLabelColour[] = {255, 255, 255, 255};

}  // namespace

LuaLabelProperties::LuaLabelProperties() : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::LABEL)) {
    addProperty("text", Property(true, "Text to appear on the label.", LuaValue("labelText"), true));
    addProperty("textColour", Property(true, "Colour of the text on the label, in the format { R, G, B, A }.",
                                       LuaValueArray(kDefaultLabelColour, 4)));
}

LuaLabel::LuaLabel(LuaEnvironment* environment)
    : LuaComponent(environment, new LuaLabelProperties()), juce::Label("lbl", juce::String()) {
    getAppLookAndFeel().setupLabel(*this, nullptr, juce::String());
}

LuaLabel::~LuaLabel() = default;

bool LuaLabel::update() {
    const juce::String text = toolkitText(properties().property("text").value());
    setText(text, juce::dontSendNotification);
    const LuaValueArray& colour = properties().property("textColour").arrayValue();
    // The text is already on the label when a colour list of another length, such as { 255, 0, 0
    // }, makes the update fail; colour and size then stay as they were.
    if (colour.size() != 4) return false;
    // Keeps the low eight bits, so numbers outside 0 to 255 wrap instead of clamping: 256 gives 0
    // and -1 gives 255.
    auto channel = [&colour](size_t i) { return static_cast<juce::uint8>(colour.at(i).toInt() & 0xff); };
    setColour(juce::Label::textColourId, juce::Colour(channel(0), channel(1), channel(2), channel(3)));
    // Sizes the label only; the parent keeps it where it is.
    getAppLookAndFeel().setupLabel(*this, nullptr, text);
    return true;
}

}  // namespace Veltra
