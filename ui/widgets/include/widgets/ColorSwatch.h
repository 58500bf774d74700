// The small colour field of the colour editors: it paints its colour as a rounded rectangle and, when
// clicked, opens the colour picker in a call-out pointing at it. Colours the picker reports go to the one
// listener; a pop-up click (the right button or control) is handed to the ancestor under the swatch so that
// its row can show a menu. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/Color.h"
#include "widgets/ColorPicker2Component.h"

namespace Veltra {

class ColorSwatch : public juce::Component, public juce::ChangeListener {
public:
    class Listener {
    public:
        virtual void colorChanged(ColorSwatch& swatch) = 0;

    protected:
        ~Listener() = default;
    };

    // noGamma: the colour holds display values, shown as they are; otherwise linear values, shown through a
    // gamma of 1/2.2.
    explicit ColorSwatch(bool noGamma);
    static std::unique_ptr<ColorSwatch> create(bool noGamma) { return std::make_unique<ColorSwatch>(noGamma); }
    ~ColorSwatch() override;

    void setListener(Listener* listener) { listener_ = listener; }
    // Stores all four channels and repaints; the listener is not told.
    void setColor(const ColorF& color);
    const ColorF& color() const { return color_; }
    ColorPicker2Component& picker() { return picker_; }
    juce::Component* mouseTarget() const { return mouseTarget_; }
    // The colour the swatch paints now.
    juce::Colour displayColour() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    bool noGamma_;
    ColorPicker2Component picker_;
    ColorF color_{0.5f, 0.5f, 0.5f, 1.0f};
    Listener* listener_ = nullptr;
    juce::Component* mouseTarget_ = nullptr;
    bool listeningToPicker_ = false;
};

}  // namespace Veltra
