// The colour editor that a colour swatch opens in a call-out: a mouse field (hue/saturation wheel,
// hue/saturation box or saturation/value box) with a strip beside it, sliders for H, S, V, R, G and B, a
// preview of the new colour beside the starting one and a text entry for a hexadecimal or decimal colour.
// Every change sends a change message. The picker's values are display values with the local preference
// "sRGB" (the owner's colour is linear) or the owner's linear values shown through a gamma of 1/2.2.
// Message thread only.
#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/Color.h"
#include "widgets/UeberSlider.h"
#include "widgets/UeberSliderListener.h"

namespace Veltra {

class ColorPicker2Component : public juce::Component,
                              public UeberSliderListener,
                              public juce::Label::Listener,
                              public juce::ComboBox::Listener,
                              public juce::ChangeBroadcaster {
public:
    // The mouse field's models, as stored in the local preference.
    enum Model { HUE_SATURATION_WHEEL = 1, HUE_SATURATION_BOX = 2, SATURATION_VALUE_BOX = 3 };
    enum DragMode { DRAG_NONE = 0, DRAG_FIELD = 1, DRAG_STRIP = 2 };
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 418;

    // noGamma: both gammas 1 and the colour-space preference not read.
    explicit ColorPicker2Component(bool noGamma);
    ~ColorPicker2Component() override;

    // The owner's colour; the starting colour of the preview becomes it.
    void setColor(float r, float g, float b);
    void getColor(float& r, float& g, float& b) const;
    // The picker's own values.
    void setRgb(float r, float g, float b);
    void setHsv(float h, float s, float v);

    void updateHexText();
    void updateSliderGradients();
    // The three RGB or HSV sliders from the fields, without notification.
    void setRgbSliders();
    void setHsvSliders();
    static void setSliderGradient(UeberSlider& slider, const ColorF& a, const ColorF& b, float gamma);

    const ColorF& pickerColor() const { return color_; }
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float value() const { return value_; }
    float displayGamma() const { return displayGamma_; }
    int model() const { return model_; }
    int dragMode() const { return dragMode_; }
    juce::Colour startingColour() const { return startingColour_; }
    // Sliders in the order R, G, B, H, S, V.
    UeberSlider& slider(int index) { return *sliders_[static_cast<size_t>(index)]; }
    juce::ComboBox& modelBox() { return modelBox_; }
    juce::Label& hexEntry() { return hexEntry_; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void valueChanged(UeberSlider& slider) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label*, juce::TextEditor&) override {}
    void editorHidden(juce::Label*, juce::TextEditor&) override {}

private:
    enum SliderIndex { R = 0, G, B, H, S, V };

    // The slider, gradient, repaint, hex and message steps after the colour changed.
    void colorChanged();
    void dragStep(float x, float y);
    void applyText(const juce::String& text);
    const juce::Image& fieldImage();
    void paintMarkers(juce::Graphics& g);
    void paintStripScale(juce::Graphics& g);

    float displayGamma_ = 1.0f;
    float valueGamma_ = 1.0f;
    ColorF color_{0.0f, 0.0f, 0.0f, 1.0f};
    float hue_ = 0.0f, saturation_ = 0.0f, value_ = 0.0f;
    juce::Colour startingColour_;
    int dragMode_ = DRAG_NONE;
    int model_ = HUE_SATURATION_WHEEL;

    std::array<std::unique_ptr<juce::Label>, 6> labels_;
    std::array<std::unique_ptr<UeberSlider>, 6> sliders_;
    juce::ComboBox modelBox_{"Color Model"};
    juce::Label hexTitle_{"HEX", "HEX (sRGB)"};
    juce::Label hexEntry_{"HEX", "000000"};

    // The field and strip as last painted, rebuilt when hue, saturation, value or model change.
    juce::Image field_;
    std::array<float, 3> fieldHsv_{-1.0f, -1.0f, -1.0f};
    int fieldModel_ = 0;
};

}  // namespace Veltra
