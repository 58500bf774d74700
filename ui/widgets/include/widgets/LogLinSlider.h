// The horizontal slider of UeberSlider: its travel maps linearly below a pivot value and logarithmically above
// it when asked, its track can be a colour gradient (over a checkerboard where the gradient is translucent),
// and it draws its own scale strip and a triangle thumb. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/WidgetImageCache.h"

namespace Veltra {

class LogLinSlider : public juce::Slider {
public:
    // 0.9 in single precision, and log10(1 / 0.9).
    static constexpr double kF9 = static_cast<double>(0.9f);
    static constexpr double kQ = 0.045757490560675115;
    static constexpr juce::uint32 kScaleColour = 0xffa0a0a0;

    // A black-to-white gradient that is not shown.
    LogLinSlider(const juce::String& name, bool logarithmic);
    LogLinSlider(const juce::String& name, juce::Colour colour1, juce::Colour colour2, bool logarithmic);
    LogLinSlider(const juce::String& name, const juce::ColourGradient& gradient, bool logarithmic);
    ~LogLinSlider() override;

    void setLogarithmic(bool logarithmic) { logarithmic_ = logarithmic; }
    bool isLogarithmic() const { return logarithmic_; }
    void setLinearLimit(double limit) { linearLimit_ = limit; }
    double getLinearLimit() const { return linearLimit_; }
    void setGradientEnabled(bool enabled) { gradientEnabled_ = enabled; }
    bool isGradientEnabled() const { return gradientEnabled_; }
    void setGradientColours(juce::Colour colour1, juce::Colour colour2);
    void setGradient(const juce::ColourGradient& gradient);

    // The linear travel value to the stored value, and back. Linear when neither the minimum nor the linear
    // limit is above 0, or the range leaves no logarithmic part.
    double sliderToValue(double x) const;
    double valueToSlider(double x) const;

    // The width of the linear segment at the start of a logarithmic scale of the given track length.
    int linearSegmentWidth(int length) const;
    // The track's left end and its length in pixels.
    int trackStart() const;
    int trackLength() const;

    WidgetImageCache& imageCache() { return imageCache_; }

    void paint(juce::Graphics& g) override;
    double snapValue(double attemptedValue, juce::Slider::DragMode dragMode) override;

private:
    // Whether the logarithmic mapping has a meaning on the current range: lo = 0.9 L or min, above 0, below max.
    bool mapsLogarithmically(double& lo) const;
    juce::ColourGradient logarithmicGradient() const;

    bool gradientEnabled_ = false;
    bool logarithmic_ = false;
    double linearLimit_ = 0.0;
    juce::ColourGradient gradient_;
    WidgetImageCache imageCache_;
};

}  // namespace Veltra
