// The value slider of the user interface: a numeric box on the left for typing exact values and a log-lin
// slider on the right for dragging. The slider covers the slider range; typed values are bounded by the wider
// hard limits. Listeners are told of every change, in the order they were added. Message thread only.
#pragma once

#include <algorithm>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/LogLinSlider.h"
#include "widgets/NumericBox.h"
#include "widgets/UeberSliderListener.h"

namespace Veltra {

class UeberSlider : public juce::Component,
                    public juce::SettableTooltipClient,
                    public juce::Slider::Listener,
                    public NumericBoxListener {
public:
    explicit UeberSlider(bool logarithmic);
    UeberSlider(juce::Colour colour1, juce::Colour colour2, bool logarithmic);
    explicit UeberSlider(const juce::ColourGradient& gradient);
    ~UeberSlider() override;

    double getValue() const { return value_; }
    // Clamps to the hard limits; with a notification the slider reports back as after a drag.
    void setValue(double value, juce::NotificationType notification = juce::dontSendNotification);
    // Inconsistent limits are logged and applied as given; the value is not clamped again.
    void setLimits(double sliderMin, double sliderMax, double minValue, double maxValue, double interval);
    void setLimits(double min, double max, double interval) { setLimits(min, max, min, max, interval); }
    void setLogarithmic(bool logarithmic) { slider_.setLogarithmic(logarithmic); }
    bool isLogarithmic() const { return slider_.isLogarithmic(); }
    void setLinearLimit(double limit) { slider_.setLinearLimit(limit); }
    void setGradient(const juce::ColourGradient& gradient) { slider_.setGradient(gradient); }
    void setNumericBoxSize(int width, int height);
    // A listener already added is logged and not added again.
    void addListener(UeberSliderListener* listener);
    void updateNumericBox();
    void notifyListeners();
    bool isOutsideSliderRange() const;

    double getMinValue() const { return minValue_; }
    double getMaxValue() const { return maxValue_; }
    LogLinSlider& getSlider() { return slider_; }
    NumericBox& getNumericBox() { return box_; }

    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void valueChanged(NumericBox& box) override;

private:
    void setUp();
    double clamped(double value) const { return value < minValue_ ? minValue_ : std::min(maxValue_, value); }

    LogLinSlider slider_;
    NumericBox box_;
    std::vector<UeberSliderListener*> listeners_;
    double value_ = 0.0;
    double minValue_ = -10.0;
    double maxValue_ = 10.0;
};

}  // namespace Veltra
