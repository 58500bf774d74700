// The numeric entry field of every value editor: a field-style label that shows one value formatted to fit its
// width and changes it by a typed arithmetic expression, a horizontal drag (relative, or absolute over the soft
// range), the step arrows at its two ends and the mouse wheel. Hard limits clamp the value; soft limits are the
// range of an absolute drag and show a value outside them in the error colour. Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/NumericBoxListener.h"

namespace Veltra {

class NumericBox : public juce::Label, public juce::Label::Listener {
public:
    // The limits that mean "not set": the largest single-precision value and its negation.
    static constexpr double kNoLimit = 3.4028234663852886e38;
    // The value shown as the infinity sign while it is also the hard maximum.
    static constexpr double kInfinity = 1e10;

    explicit NumericBox(double step);
    ~NumericBox() override;

    void setStep(double step);
    double getStep() const { return step_; }
    // Clamps to the hard limits, colours, formats and, with notify, tells every listener. NaN is refused.
    void setValue(double value, bool notify);
    double getValue() const { return value_; }
    // From a press on the enabled, draggable box until its release.
    bool isDragging() const { return dragFactor_ != 0.0; }
    // While dragging, whether the mouse moved since the press: false for a click on a step arrow.
    bool isMouseDragging() const { return dragStepTaken_; }
    // Neither clamps nor formats the value again: callers follow it with setValue.
    void setLimits(double hardMin, double hardMax, double softMin, double softMax);
    void setLogarithmic(bool on);
    void setLogarithmic(bool logarithmic, bool roundToMagnitude);
    void setPercentDisplay(bool on);
    void setDraggable(bool draggable, bool stepArrows);
    void addListener(NumericBoxListener* listener);
    void setTextColour(juce::Colour colour);

    // n whole steps from v with the factor f (1, 10 or 100): the arrows, the wheel and relative drags.
    double stepValue(int n, double v, double f) const;

    // The decimals a step implies; zero or negative means whole numbers.
    static int decimalsOfStep(double step);

    // ---- juce::Label and juce::Label::Listener
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    // Tab (shift + Tab) in the open editor applies the typed text, as Return does, and moves on to the next
    // (previous) control.
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void labelTextChanged(juce::Label* label) override;

private:
    bool softLimitsSet() const;
    // The quantum that steps and snaps use: the step, or 1 for a step of 0.
    double quantumStep() const;
    void growLogOffset();
    void formatText();
    bool overRightArrow(int x) const { return stepArrows_ && x > getWidth() - 16; }
    bool overLeftArrow(int x) const { return stepArrows_ && x < 16; }
    // The offset within the soft range for a position fraction, and back.
    double offsetOfFraction(float fraction) const;
    float fractionOfOffset(double offset) const;
    void dragAbsolute(int x);
    template <typename Call>
    void tellListeners(Call call);

    bool hoverRight_ = false;
    bool hoverLeft_ = false;
    double value_ = 0.0;
    double step_ = 0.0;
    int decimals_ = 0;
    double hardMin_ = -kNoLimit;
    double hardMax_ = kNoLimit;
    double softMin_ = -kNoLimit;
    double softMax_ = kNoLimit;
    std::vector<NumericBoxListener*> listeners_;
    double dragFactor_ = 0.0;
    int dragDistance_ = 0;
    int referenceDragDistance_ = 0;
    double referenceValue_ = 0.0;
    int mouseDownX_ = 0;
    bool dragStepTaken_ = false;
    double logOffset_ = 0.0;
    bool logarithmic_ = false;
    bool roundToMagnitude_ = false;
    bool percent_ = false;
    bool draggable_ = true;
    bool stepArrows_ = true;
};

}  // namespace Veltra
