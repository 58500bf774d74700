// The numeric box: limits, stepping by quantum, the arrows, relative and absolute drags, the logarithmic mapping
// of the soft range, the wheel, the text editor and the fill bar.
#include "widgets/NumericBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "NumericBoxText.h"
#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

constexpr int kArrowWidth = 16;

double modifierFactor(const juce::ModifierKeys& mods) {
    if (mods.isCtrlDown()) return 100.0;
    if (mods.isShiftDown()) return 10.0;
    return 1.0;
}

// The power of ten at or below 1 % of the magnitude, never below the step.
double magnitudeQuantum(double v, double step) {
    return std::max(std::pow(10.0, std::floor(std::log10(std::fabs(v) * 0.01))), step);
}

juce::Colour errorTextColour() {
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    return lookAndFeel.contrastWithDialogBackground(lookAndFeel.getErrorColour());
}

}  // namespace

NumericBox::NumericBox(double step) : juce::Label("Box", "0") {
    step_ = std::fabs(step);
    decimals_ = decimalsOfStep(step);
    setBorderSize(juce::BorderSize<int>(1, 12, 1, 12));
    setJustificationType(juce::Justification::centred);
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(true);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    juce::Label::addListener(this);
    getAppLookAndFeel().styleLabelAsField(*this);
}

NumericBox::~NumericBox() {
    // The label deletes its editor; an edit still open is dropped here, while the box is whole, so that no
    // listener hears of it from a box half destroyed.
    juce::Label::removeListener(this);
    hideEditor(true);
}

int NumericBox::decimalsOfStep(double step) {
    if (step > 10.0 || step == 0.0 || !std::isfinite(step)) return 0;
    const double magnitude = std::fabs(step);
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    int places = 5 - exponent;
    auto digits = static_cast<juce::int64>(std::floor(magnitude * std::pow(10.0, places) + 0.5));
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        --places;
    }
    return std::min(places, 1 - exponent);
}

void NumericBox::setStep(double step) {
    step_ = std::fabs(step);
    decimals_ = decimalsOfStep(step);
    setValue(value_, false);
}

bool NumericBox::softLimitsSet() const { return softMin_ != -kNoLimit && softMax_ != kNoLimit; }

double NumericBox::quantumStep() const { return step_ > 0.0 && std::isfinite(step_) ? step_ : 1.0; }

void NumericBox::setValue(double value, bool notify) {
    if (std::isnan(value)) {
        logError("numeric box: a value that is not a number was refused; the value stays %g", value_);
        return;
    }
    value_ = value < hardMin_ ? hardMin_ : std::min(hardMax_, value);
    const bool isInfinity = value_ == kInfinity && hardMax_ == kInfinity;
    const bool outside = softLimitsSet() && (value_ < softMin_ || value_ > softMax_) && !isInfinity;
    setColour(juce::Label::textColourId, outside ? errorTextColour() : getAppLookAndFeel().getTextColour());
    formatText();
    if (notify) tellListeners([this](NumericBoxListener& listener) { listener.valueChanged(*this); });
}

void NumericBox::formatText() {
    const int available = getWidth() - (stepArrows_ ? 24 : 2);
    const float limit = 1.3f * static_cast<float>(available);
    const juce::Font font = getLookAndFeel().getLabelFont(*this);
    juce::String text;
    if (percent_)
        text = numericboxtext::format(value_ * 100.0, std::max(decimals_ - 2, 0), font, limit, false) + "%";
    else
        text = numericboxtext::format(value_, decimals_, font, limit, hardMax_ == kInfinity);
    setText(text, juce::dontSendNotification);
}

void NumericBox::setLimits(double hardMin, double hardMax, double softMin, double softMax) {
    if (!(hardMin < hardMax)) logError("min(%f) >= max(%f)", hardMin, hardMax);
    hardMin_ = hardMin;
    hardMax_ = hardMax;
    softMin_ = softMin;
    softMax_ = softMax;
    if (!softLimitsSet())
        logarithmic_ = false;
    else if (logarithmic_)
        growLogOffset();
}

void NumericBox::growLogOffset() { logOffset_ = std::max({10.0 * step_, softMin_, logOffset_}); }

void NumericBox::setLogarithmic(bool on) { setLogarithmic(on, on); }

void NumericBox::setLogarithmic(bool logarithmic, bool roundToMagnitude) {
    logarithmic_ = logarithmic;
    roundToMagnitude_ = roundToMagnitude;
    if (logarithmic_) growLogOffset();
}

void NumericBox::setPercentDisplay(bool on) {
    percent_ = on;
    formatText();
}

void NumericBox::setDraggable(bool draggable, bool stepArrows) {
    draggable_ = draggable;
    stepArrows_ = draggable && stepArrows;
    const int side = stepArrows_ ? 12 : 1;
    setBorderSize(juce::BorderSize<int>(1, side, 1, side));
    formatText();
    repaint();
}

void NumericBox::addListener(NumericBoxListener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
        logError("Duplicate listener (%p)", static_cast<void*>(listener));
        return;
    }
    listeners_.push_back(listener);
}

void NumericBox::setTextColour(juce::Colour colour) { setColour(juce::Label::textColourId, colour); }

template <typename Call>
void NumericBox::tellListeners(Call call) {
    // A listener may add another while it is told; the copy keeps the walk valid.
    const std::vector<NumericBoxListener*> listeners = listeners_;
    for (NumericBoxListener* listener : listeners) call(*listener);
}

double NumericBox::stepValue(int n, double v, double f) const {
    const double step = quantumStep();
    const bool magnitudeMode = !softLimitsSet() || roundToMagnitude_;
    const int direction = std::clamp(n, -1, 1);
    double base, quantum;
    if (magnitudeMode && std::fabs(v) > logOffset_) {
        const double m = std::max(std::fabs(v) * 0.01, step);
        base = v + m * 0.01 * direction;
        quantum = magnitudeQuantum(base, step);
    } else {
        base = v + 0.01 * step * direction;
        quantum = step;
    }
    if (f != 1.0 && n != 0) {
        quantum *= f;
        if (step > quantum) {
            const auto k = static_cast<int>(std::floor(step / quantum + 0.5));
            n = direction * ((std::abs(n) + k / 2) / k);
            quantum *= k;
        }
    }
    const double r = base / quantum;
    if (n < 0) return (std::floor(r) + n + 1) * quantum;
    if (n > 0) return (std::ceil(r) + n - 1) * quantum;
    return std::floor(r + 0.5) * quantum;
}

// ---- the logarithmic mapping of the soft range

double NumericBox::offsetOfFraction(float fraction) const {
    const double range = softMax_ - softMin_;
    const double low = std::log(logOffset_ > 0.0 ? logOffset_ : DBL_MIN);
    const double high = std::log(range + logOffset_);
    const float rest = 1.0f - fraction;
    return std::exp(fraction * high + rest * low) - logOffset_;
}

float NumericBox::fractionOfOffset(double offset) const {
    const double range = softMax_ - softMin_;
    const double low = std::log(logOffset_ > 0.0 ? logOffset_ : DBL_MIN);
    const double high = std::log(range + logOffset_);
    return static_cast<float>((std::log(offset + logOffset_) - low) / (high - low));
}

// ---- pointer

void NumericBox::mouseEnter(const juce::MouseEvent& e) {
    if (isEnabled()) {
        hoverRight_ = overRightArrow(e.x);
        hoverLeft_ = overLeftArrow(e.x);
        setMouseCursor(hoverLeft_ || hoverRight_ ? juce::MouseCursor::NormalCursor : juce::MouseCursor::IBeamCursor);
    }
    repaint();
}

void NumericBox::mouseMove(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    const bool right = overRightArrow(e.x), left = overLeftArrow(e.x);
    setMouseCursor(left || right ? juce::MouseCursor::NormalCursor : juce::MouseCursor::IBeamCursor);
    if (right != hoverRight_ || left != hoverLeft_) {
        hoverRight_ = right;
        hoverLeft_ = left;
        repaint();
    }
}

void NumericBox::mouseExit(const juce::MouseEvent&) {
    hoverRight_ = hoverLeft_ = false;
    repaint();
}

void NumericBox::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled() || !draggable_) return;
    dragFactor_ = modifierFactor(e.mods);
    dragStepTaken_ = false;
    if (overRightArrow(e.x))
        setValue(stepValue(1, value_, dragFactor_), true);
    else if (overLeftArrow(e.x))
        setValue(stepValue(-1, value_, dragFactor_), true);
    referenceValue_ = value_;
    dragDistance_ = referenceDragDistance_ = 0;
    mouseDownX_ = e.x;
}

void NumericBox::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !draggable_) return;
    if (overRightArrow(mouseDownX_) || overLeftArrow(mouseDownX_)) return;
    dragStepTaken_ = true;
    tellListeners([this](NumericBoxListener& listener) { listener.dragStarted(*this); });
    const double factor = modifierFactor(e.mods);
    if (factor != dragFactor_) {
        referenceValue_ = value_;
        referenceDragDistance_ = dragDistance_;
        dragFactor_ = factor;
    }
    dragDistance_ = e.getDistanceFromDragStartX();
    if (e.mods.isRightButtonDown() || !softLimitsSet()) {
        e.source.enableUnboundedMouseMovement(true);
        setValue(stepValue(dragDistance_ - referenceDragDistance_, referenceValue_, dragFactor_), true);
    } else {
        dragAbsolute(e.x);
    }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void NumericBox::dragAbsolute(int x) {
    const double range = softMax_ - softMin_;
    double offset = 0.0;
    if (getWidth() > 1) {
        const int clamped = std::clamp(x, 0, getWidth() - 1);
        offset = static_cast<double>(clamped) / static_cast<double>(getWidth() - 1) * range;
        if (logarithmic_) offset = offsetOfFraction(static_cast<float>(offset / range));
    }
    const double v = softMin_ + offset;
    const double quantum = roundToMagnitude_ && std::fabs(v) > logOffset_ ? magnitudeQuantum(v, quantumStep())
                                                                          : quantumStep();
    setValue(std::floor(v / quantum + 0.5) * quantum, true);
}

void NumericBox::mouseUp(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    dragFactor_ = 0.0;
    const bool dragged = dragStepTaken_ || e.mouseWasDraggedSinceMouseDown();
    dragStepTaken_ = false;
    if (!dragged) {
        if (overRightArrow(e.x) || overLeftArrow(e.x)) return;
        showEditor();
        return;
    }
    tellListeners([this](NumericBoxListener& listener) { listener.dragEnded(*this); });
    setMouseCursor(hoverLeft_ || hoverRight_ ? juce::MouseCursor::NormalCursor : juce::MouseCursor::IBeamCursor);
}

void NumericBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    if (!isEnabled() || e.eventComponent != this) {
        juce::Label::mouseWheelMove(e, wheel);
        return;
    }
    setValue(stepValue(wheel.deltaY >= 0.0f ? 1 : -1, value_, modifierFactor(e.mods)), true);
}

// ---- focus, size, painting and typed text

void NumericBox::focusGained(juce::Component::FocusChangeType cause) {
    if (cause == juce::Component::focusChangedByTabKey) showEditor();
}

bool NumericBox::keyPressed(const juce::KeyPress& key) {
    // The editor leaves Tab to its parents; left to the toolkit, it would look for the next control inside this
    // box's own focus container and find none.
    if (!key.isKeyCode(juce::KeyPress::tabKey) || !isBeingEdited()) return juce::Label::keyPressed(key);
    hideEditor(false);
    moveKeyboardFocusToSibling(!key.getModifiers().isShiftDown());
    return true;
}

void NumericBox::resized() {
    juce::Label::resized();
    if (!isBeingEdited()) formatText();
}

void NumericBox::paint(juce::Graphics& g) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    double fraction = -1.0;
    if (softLimitsSet()) {
        const double offset = value_ - softMin_;
        fraction = logarithmic_ ? fractionOfOffset(offset) : offset / (softMax_ - softMin_);
    }
    lookAndFeel.drawLabelWithFill(g, *this, fraction);
    if (!stepArrows_ || isBeingEdited()) return;
    const juce::Colour bright = lookAndFeel.getBrightTextColour();
    const auto w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight()), mid = static_cast<float>(getHeight() / 2);
    AppLookAndFeel::fillTriangle(g, hoverLeft_ ? bright : bright.darker(0.3f), juce::Colours::transparentBlack, 11.0f,
                                 5.0f, 5.0f, mid, 11.0f, h - 5.0f);
    AppLookAndFeel::fillTriangle(g, hoverRight_ ? bright : bright.darker(0.3f), juce::Colours::transparentBlack,
                                 w - 11.0f, 5.0f, w - 11.0f, h - 5.0f, w - 5.0f, mid);
}

void NumericBox::labelTextChanged(juce::Label*) {
    std::optional<double> result = numericboxtext::evaluate(getText());
    if (!result) {
        setColour(juce::Label::textColourId, errorTextColour());
        return;
    }
    double value = *result;
    if (percent_) value /= 100.0;
    if (value == HUGE_VAL) value = kInfinity;
    if (value == -HUGE_VAL) value = -kInfinity;
    setValue(value, true);
}

}  // namespace Veltra
