// The colour swatch: its painting, the picker's call-out and the colours coming back from it.
#include "widgets/ColorSwatch.h"

#include <cmath>

namespace Veltra {

namespace {

constexpr float kSwatchGamma = 0.4545455f;
// Smaller differences are the rounding of the picker's gamma round trip, not a change.
constexpr float kSwatchChangeTolerance = 1e-6f;

}  // namespace

ColorSwatch::ColorSwatch(bool noGamma) : noGamma_(noGamma), picker_(noGamma) {
    picker_.setBounds(0, 0, ColorPicker2Component::kWidth, ColorPicker2Component::kHeight);
}

ColorSwatch::~ColorSwatch() { picker_.removeChangeListener(this); }

void ColorSwatch::setColor(const ColorF& color) {
    color_ = color;
    repaint();
}

juce::Colour ColorSwatch::displayColour() const {
    const juce::Colour colour = noGamma_ ? color_.toJuceColour() : color_.toJuceColour(kSwatchGamma);
    return isEnabled() ? colour : colour.darker(0.4f);
}

void ColorSwatch::paint(juce::Graphics& g) {
    const juce::Rectangle<float> area(0.5f, 0.5f, static_cast<float>(getWidth()) - 1.0f,
                                      static_cast<float>(getHeight()) - 1.0f);
    g.setColour(displayColour());
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colour(0xffacacac));
    g.drawRoundedRectangle(area, 2.0f, 1.0f);
}

void ColorSwatch::mouseDown(const juce::MouseEvent& event) {
    if (event.mods.isCtrlDown() || event.mods.isRightButtonDown()) {
        if (mouseTarget_ != nullptr) mouseTarget_->mouseDown(event);
        return;
    }
    if (!isEnabled()) return;
    picker_.setColor(color_.r, color_.g, color_.b);
    if (!listeningToPicker_) {
        picker_.addChangeListener(this);
        listeningToPicker_ = true;
    }
    // The call-out box owns the holder and deletes it when dismissed; the picker stays the swatch's.
    auto holder = std::make_unique<juce::Component>();
    holder->addAndMakeVisible(picker_);
    holder->setSize(picker_.getWidth(), picker_.getHeight());
    juce::CallOutBox::launchAsynchronously(std::move(holder), getScreenBounds(), nullptr);
}

void ColorSwatch::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != &picker_) return;
    float r = 0, g = 0, b = 0;
    picker_.getColor(r, g, b);
    const bool changed = std::abs(r - color_.r) > kSwatchChangeTolerance ||
                         std::abs(g - color_.g) > kSwatchChangeTolerance ||
                         std::abs(b - color_.b) > kSwatchChangeTolerance;
    if (!changed) return;
    color_.r = r;
    color_.g = g;
    color_.b = b;
    if (listener_ != nullptr) listener_->colorChanged(*this);
    repaint();
}

void ColorSwatch::parentHierarchyChanged() {
    mouseTarget_ = nullptr;
    for (juce::Component* ancestor = getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent()) {
        bool allowsClicks = false, allowsClicksOnChildren = false;
        ancestor->getInterceptsMouseClicks(allowsClicks, allowsClicksOnChildren);
        if (allowsClicks) {
            mouseTarget_ = ancestor;
            break;
        }
    }
}

void ColorSwatch::enablementChanged() { repaint(); }

}  // namespace Veltra
