// The scriptable colour swatch: its record, the colour applied from the record and the picked colour coming
// back into it.
#include "lua/gui/LuaColourSwatch.h"

#include <array>

namespace Veltra {

namespace {

// Moves a colour between the record's "colour" property and the swatch in both directions:
// update() sets the widget from the stored channels, and colorChanged() stores the picked
// channels, then notifies the binding and fires the script event.
const int32_t kDefaultSwatchColour[] = {255, 0, 0, 255};

}  // namespace

LuaColourSwatchProperties::LuaColourSwatchProperties()
    : LuaComponentProperties(static_cast<int32_t>(LuaComponentType::COLOUR_SWATCH)) {
    addProperty("colour", Property(true, "Colour selected in the swatch { r, g, b, a }.",
                                   LuaValueArray(kDefaultSwatchColour, 4), true));
}

LuaColourSwatch::LuaColourSwatch(LuaEnvironment* environment)
    : ColorSwatch(true), LuaComponent(environment, new LuaColourSwatchProperties()) {
    setListener(this);
}

LuaColourSwatch::~LuaColourSwatch() { setListener(nullptr); }

bool LuaColourSwatch::update() {
    const LuaValueArray& colour = properties().property("colour").arrayValue();
    // A channel past the end of the array reads as 0, so {255, 128} gives red 255, green 128, blue
    // 0 and also alpha 0.
    auto channel = [&colour](size_t i) { return i < colour.size() ? colour.at(i).toInt() : 0; };
    setColor(ColorF::fromRgba8(channel(0), channel(1), channel(2), channel(3)));
    propertyChanged("colour");
    return true;
}

void LuaColourSwatch::colorChanged(ColorSwatch& swatch) {
    (void)swatch;
    const std::array<int, 4> channels = color().toInt4();
    // The record is written first, so that whatever the two calls below set off finds the picked
    // colour in it.
    properties().property("colour").setArrayValue(LuaValueArray(channels.data(), channels.size()));
    propertyChanged("colour");
    fireEvent(LuaEventType::VALUE_CHANGE);
}

}  // namespace Veltra
