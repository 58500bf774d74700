// The scriptable colour swatch: "colour" as four 8-bit channels on a colour swatch whose picker the user
// opens with a click. Each colour the picker reports is stored as four integers, passed to its binding and
// fires VALUE_CHANGE. The swatch shows display values, as a script gives them.
#pragma once

#include "lua/host/LuaComponent.h"
#include "widgets/ColorSwatch.h"

namespace Veltra {

// "colour" ({255, 0, 0, 255}, bindable).
class LuaColourSwatchProperties : public LuaComponentProperties {
public:
    LuaColourSwatchProperties();
};

// The swatch is the first base: the widget is made before the component part and goes after it.
class LuaColourSwatch : public ColorSwatch, public LuaComponent, public ColorSwatch::Listener {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    explicit LuaColourSwatch(LuaEnvironment* environment);
    ~LuaColourSwatch() override;

    bool update() override;
    void colorChanged(ColorSwatch& swatch) override;
};

}  // namespace Veltra
