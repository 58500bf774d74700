// The compact colour editors: a swatch for a float colour (gamma from the colour-space preference) and one
// for an int colour of 0 to 255 per channel (linear). Successive picker changes within a second make one step.
#pragma once

#include <memory>

#include "inspector/CompactValueComponent.h"
#include "widgets/ColorSwatch.h"

namespace Veltra {

class CompactFloatRgbComponent : public CompactValueComponent, public ColorSwatch::Listener {
public:
    CompactFloatRgbComponent(NodeItem* node, const juce::String& name);
    ~CompactFloatRgbComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void colorChanged(ColorSwatch& swatch) override;

    ColorSwatch& swatch() { return *swatch_; }

private:
    std::unique_ptr<ColorSwatch> swatch_;
};

class CompactIntRgbComponent : public CompactValueComponent, public ColorSwatch::Listener {
public:
    CompactIntRgbComponent(NodeItem* node, const juce::String& name);
    ~CompactIntRgbComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void colorChanged(ColorSwatch& swatch) override;

    ColorSwatch& swatch() { return *swatch_; }

private:
    std::unique_ptr<ColorSwatch> swatch_;
};

}  // namespace Veltra
