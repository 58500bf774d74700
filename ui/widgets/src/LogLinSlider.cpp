// The log-lin slider: the mapping between its linear travel and its stored value, and its painting.
#include "widgets/LogLinSlider.h"

#include <algorithm>
#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

juce::ColourGradient twoColourGradient(juce::Colour colour1, juce::Colour colour2) {
    juce::ColourGradient gradient;
    gradient.addColour(0.0, colour1);
    gradient.addColour(1.0, colour2);
    return gradient;
}

void setUpLogLinSlider(juce::Slider& slider) {
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
}

}  // namespace

LogLinSlider::LogLinSlider(const juce::String& name, bool logarithmic)
    : juce::Slider(name), logarithmic_(logarithmic),
      gradient_(twoColourGradient(juce::Colour(0xff000000), juce::Colour(0xffffffff))) {
    setUpLogLinSlider(*this);
}

LogLinSlider::LogLinSlider(const juce::String& name, juce::Colour colour1, juce::Colour colour2, bool logarithmic)
    : juce::Slider(name), gradientEnabled_(true), logarithmic_(logarithmic),
      gradient_(twoColourGradient(colour1, colour2)) {
    setUpLogLinSlider(*this);
}

LogLinSlider::LogLinSlider(const juce::String& name, const juce::ColourGradient& gradient, bool logarithmic)
    : juce::Slider(name), gradientEnabled_(true), logarithmic_(logarithmic), gradient_(gradient) {
    setUpLogLinSlider(*this);
}

LogLinSlider::~LogLinSlider() = default;

void LogLinSlider::setGradientColours(juce::Colour colour1, juce::Colour colour2) {
    gradient_ = twoColourGradient(colour1, colour2);
    gradientEnabled_ = true;
}

void LogLinSlider::setGradient(const juce::ColourGradient& gradient) {
    gradient_ = gradient;
    gradientEnabled_ = true;
}

bool LogLinSlider::mapsLogarithmically(double& lo) const {
    const double min = getMinimum(), max = getMaximum();
    lo = linearLimit_ > min ? kF9 * linearLimit_ : min;
    return lo > 0.0 && max > lo && std::isfinite(max);
}

double LogLinSlider::sliderToValue(double x) const {
    const double min = getMinimum(), max = getMaximum();
    double lo = 0.0;
    if (!mapsLogarithmically(lo)) return x;
    const double e = std::log(lo), fmax = std::log(max);
    const auto p = static_cast<float>((x - min) / (max - min));
    const double v = p * fmax + static_cast<float>(1.0f - p) * e;
    const double m = linearLimit_ > min ? std::log(linearLimit_) : e;
    if (v < m && m > e) {
        const auto r = static_cast<float>((v - e) / (m - e));
        return r * linearLimit_ + static_cast<float>(1.0f - r) * min;
    }
    return std::exp(v);
}

double LogLinSlider::valueToSlider(double x) const {
    const double min = getMinimum(), max = getMaximum();
    double lo = 0.0;
    if (!mapsLogarithmically(lo)) return x;
    const double e = std::log(lo), fmax = std::log(max);
    const double l = linearLimit_;
    double s = 0.0;
    if (x < l && l > min)
        s = ((std::log(l) - e) / (fmax - e)) * ((x - min) / (l - min));
    else if (x > 0.0)
        s = (std::log(x) - e) / (fmax - e);
    const auto sf = static_cast<float>(s);
    return sf * max + static_cast<float>(1.0f - sf) * min;
}

int LogLinSlider::trackStart() const {
    return getLookAndFeel().getSliderThumbRadius(const_cast<LogLinSlider&>(*this));
}

int LogLinSlider::trackLength() const {
    const int inner = getWidth() - 2 * trackStart();
    return inner > 0 ? inner + 1 : 1;
}

int LogLinSlider::linearSegmentWidth(int length) const {
    const double min = getMinimum(), max = getMaximum();
    double lo = 0.0;
    if (!logarithmic_ || !(linearLimit_ > min) || !mapsLogarithmically(lo)) return 0;
    return static_cast<int>(std::floor(length * kQ / (std::log10(max / linearLimit_) + kQ) + 0.5));
}

double LogLinSlider::snapValue(double attemptedValue, juce::Slider::DragMode dragMode) {
    if (logarithmic_ && dragMode != juce::Slider::notDragging) return sliderToValue(attemptedValue);
    return attemptedValue;
}

juce::ColourGradient LogLinSlider::logarithmicGradient() const {
    const double pivot = 0.9 * linearLimit_;
    const double lp = std::log10(pivot);
    if (!std::isfinite(lp) || lp == 0.0 || gradient_.getNumColours() == 0) return gradient_;
    juce::ColourGradient curve;
    curve.addColour(0.0, gradient_.getColour(0));
    for (int i = 1; i <= 30; ++i) {
        const double at = i / 31.0;
        curve.addColour(std::clamp((std::log10(at) - lp) / -lp, 0.0, 1.0), gradient_.getColourAtPosition(at));
    }
    curve.addColour(1.0, gradient_.getColour(gradient_.getNumColours() - 1));
    return curve;
}

void LogLinSlider::paint(juce::Graphics& g) {
    const juce::Rectangle<int> bounds = getLocalBounds();
    const int height = std::max(bounds.getHeight(), 0);
    const double value = logarithmic_ ? valueToSlider(getValue()) : getValue();
    const auto thumbX = static_cast<float>(getPositionOfValue(value));

    g.fillAll(findColour(juce::Slider::backgroundColourId));
    const bool dimmed = !isEnabled();
    if (dimmed) g.beginTransparencyLayer(0.5f);

    const int x0 = bounds.getX() + trackStart();
    const int length = trackLength();
    const bool integerSteps = getInterval() == 1.0;
    const auto min = static_cast<float>(getMinimum()), max = static_cast<float>(getMaximum());
    const juce::Colour scaleColour(kScaleColour);
    const int linear = linearSegmentWidth(length);
    juce::Image strip;
    if (!logarithmic_)
        strip = imageCache_.linearScale(scaleColour, length, integerSteps, min, max);
    else if (linearLimit_ > getMinimum())
        strip = imageCache_.logScale(scaleColour, length - linear, integerSteps, static_cast<float>(linearLimit_),
                                     max);
    else
        strip = imageCache_.logScale(scaleColour, length, integerSteps, min, max);

    const int stripHeight = strip.isValid() ? strip.getHeight() : 0;
    const int thickness = strip.isValid() ? std::max(0, std::min(6, height - stripHeight)) : 6;
    const int top = bounds.getY() + (height - stripHeight - thickness) / 2;
    const juce::Rectangle<int> track(x0, top + stripHeight, length, thickness);

    if (gradientEnabled_) {
        bool translucent = false;
        for (int i = 0; i < gradient_.getNumColours(); ++i) translucent |= !gradient_.getColour(i).isOpaque();
        if (translucent)
            g.fillCheckerBoard(track.toFloat(), 4.0f, 4.0f, juce::Colour(0xff252525), juce::Colour(0xffffffff));
        juce::ColourGradient fill = logarithmic_ ? logarithmicGradient() : gradient_;
        fill.point1 = {static_cast<float>(x0), 0.0f};
        fill.point2 = {static_cast<float>(x0 + length), 0.0f};
        fill.isRadial = false;
        g.setGradientFill(fill);
        g.fillRect(track);
    } else {
        g.setColour(scaleColour);
        g.fillRect(x0, top + stripHeight + 1, length, std::max(0, thickness / 2 - 1));
    }

    if (strip.isValid()) {
        g.setColour(scaleColour);
        const float lineY = static_cast<float>(top + stripHeight) - 0.5f;
        g.drawLine(static_cast<float>(x0), lineY, static_cast<float>(x0 + linear + 1), lineY);
        g.drawImageAt(strip, x0 + linear, top);
    }

    getAppLookAndFeel().drawTriangleMarker(g, false, static_cast<float>(static_cast<int>(thumbX)),
                                           static_cast<float>(top + stripHeight + thickness),
                                           static_cast<float>(thickness + 1), isMouseOverOrDragging(), false);
    if (dimmed) g.endTransparencyLayer();
}

}  // namespace Veltra
