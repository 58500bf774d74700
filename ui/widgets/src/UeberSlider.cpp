// The slider with numeric box: the two ranges, and the value kept in step between the box, the slider and the
// listeners.
#include "widgets/UeberSlider.h"

#include <algorithm>

#include "foundation/Log.h"

namespace Veltra {

UeberSlider::UeberSlider(bool logarithmic) : slider_("slider", logarithmic), box_(0.001) { setUp(); }

UeberSlider::UeberSlider(juce::Colour colour1, juce::Colour colour2, bool logarithmic)
    : slider_("slider", colour1, colour2, logarithmic), box_(0.001) {
    setUp();
}

UeberSlider::UeberSlider(const juce::ColourGradient& gradient) : slider_("slider", gradient, false), box_(0.001) {
    setUp();
}

UeberSlider::~UeberSlider() { slider_.removeListener(this); }

void UeberSlider::setUp() {
    value_ = 0.0;
    minValue_ = -10.0;
    maxValue_ = 10.0;
    box_.setDraggable(false, false);
    box_.setSize(80, 20);
    box_.addListener(this);
    box_.setValue(value_, false);
    slider_.setRange(-10.0, 10.0, 0.0);
    slider_.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider_.addListener(this);
    addAndMakeVisible(slider_);
    addAndMakeVisible(box_);
}

void UeberSlider::setValue(double value, juce::NotificationType notification) {
    value_ = clamped(value);
    slider_.setValue(value_, notification);
    box_.setValue(value_, false);
}

void UeberSlider::setLimits(double sliderMin, double sliderMax, double minValue, double maxValue, double interval) {
    if (!(sliderMin < sliderMax)) logError("sliderMinValue(%f) >= sliderMaxValue(%f)", sliderMin, sliderMax);
    if (!(minValue < maxValue)) logError("minValue(%f) >= maxValue(%f)", minValue, maxValue);
    if (!(sliderMin >= minValue)) logError("minValue(%f) > sliderMinValue(%f)", minValue, sliderMin);
    if (!(sliderMax <= maxValue)) logError("maxValue(%f) < sliderMaxValue(%f)", maxValue, sliderMax);
    minValue_ = minValue;
    maxValue_ = maxValue;
    // The toolkit slider divides by its range: an empty or reversed one would put its thumb nowhere, so it
    // keeps the range it had.
    if (sliderMin < sliderMax) slider_.setRange(sliderMin, sliderMax, interval);
    slider_.repaint();
    box_.setStep(interval);
    box_.setLimits(minValue, maxValue, sliderMin, sliderMax);
    box_.setDraggable(false, false);
    // The box shows the value against the new limits (the error colour outside the slider range).
    updateNumericBox();
}

void UeberSlider::setNumericBoxSize(int width, int height) {
    box_.setSize(width, height);
    resized();
}

void UeberSlider::addListener(UeberSliderListener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
        logError("Duplicate listener (%p)", static_cast<void*>(listener));
        return;
    }
    listeners_.push_back(listener);
}

void UeberSlider::updateNumericBox() { box_.setValue(value_, false); }

void UeberSlider::notifyListeners() {
    const std::vector<UeberSliderListener*> listeners = listeners_;
    for (UeberSliderListener* listener : listeners) listener->valueChanged(*this);
}

bool UeberSlider::isOutsideSliderRange() const {
    return value_ < slider_.getMinimum() || value_ > slider_.getMaximum();
}

void UeberSlider::resized() {
    const int boxWidth = box_.getWidth();
    box_.setBounds(0, 0, boxWidth, getHeight());
    slider_.setBounds(boxWidth, 0, getWidth() - boxWidth, getHeight());
}

void UeberSlider::sliderValueChanged(juce::Slider* slider) {
    if (slider != &slider_) return;
    value_ = slider_.getValue();
    box_.setValue(value_, false);
    notifyListeners();
}

void UeberSlider::sliderDragEnded(juce::Slider* slider) {
    if (slider != &slider_) return;
    const std::vector<UeberSliderListener*> listeners = listeners_;
    for (UeberSliderListener* listener : listeners) listener->dragEnded(*this);
}

void UeberSlider::valueChanged(NumericBox& box) {
    if (&box != &box_) return;
    value_ = clamped(box_.getValue());
    box_.setValue(value_, false);
    slider_.setValue(value_, juce::dontSendNotification);
    notifyListeners();
}

}  // namespace Veltra
