// The colour picker: its children, the colour kept in step between field, sliders and text, the painted field
// and strip with their markers, and the mouse and text rules.
#include "widgets/ColorPicker2Component.h"

#include <algorithm>
#include <cmath>

#include "services/AppServices.h"
#include "nodes/Node.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Keeps one colour in two forms, as RGB and as hue, saturation and value, and shows it as a field,
// a strip, sliders and hex text. Mouse, slider and text edits each update both forms, refresh the
// other views without notifications and then send a change message. Hue and saturation are stored
// rather than derived each time, because a grey or black colour would lose them. One gamma
// converts between the stored colour and the screen, the other between the stored colour and the
// caller's values.
constexpr float kPickerLinearDisplayGamma = 0.4545455f;
constexpr float kPickerSrgbValueGamma = 2.2f;
constexpr int kPickerSrgbSpace = 2;
// Square at 6 to 198 across and 24 to 216 down. The drawing and dragging code repeats these
// figures as literals, such as the wheel centre 102, 120, which is 6 + 96 and 24 + 96, so they
// have to move together.
constexpr int kFieldX = 6, kFieldY = 24, kFieldSize = 192;
constexpr int kStripX = 206, kStripWidth = 35;
// One image holds both parts: the field in columns 0 to 191 and the strip in 200 to 234. Drawn at
// x 6, the strip starts at 206, where kStripX expects it.
constexpr int kImageWidth = 235;
const juce::Colour kPickerFrameColour(0xffa0a0a0);
const char* const kChannelNames[6] = {"R", "G", "B", "H", "S", "V"};

// The local preference, or the attribute's default without a preferences node.
int pickerPreference(AttributeId id, int fallback) {
    Node* preferences = AppServices::localPreferences();
    return preferences != nullptr ? preferences->attributes().attribute(id).getInt() : fallback;
}

// The hue track: stops crowd around red, green and blue.
juce::ColourGradient hueGradient(float gamma) {
    juce::ColourGradient gradient;
    for (int i = 0; i <= 18; ++i) {
        const float t = static_cast<float>(i) / 18.0f;
        // The divisor is 6 pi, so the curve is flat at 0, 1/3, 2/3 and 1. The second stop, at t
        // 0.056, moves to about 0.01, while t 1/6 stays at 1/6. The stop's position and its hue
        // are the same number, so the track still reads true.
        const double p = static_cast<double>(t) - static_cast<double>(std::sin(6.0f * juce::MathConstants<float>::pi * t)) /
                                                       18.8495559;
        const std::array<float, 3> c = hsvToRgb(static_cast<float>(p), 1.0f, 1.0f);
        // The clamp catches rounding just outside 0 to 1, which a gradient position must not
        // exceed.
        gradient.addColour(std::clamp(p, 0.0, 1.0), ColorF::fromRgb(c).toJuceColour(gamma));
    }
    return gradient;
}

ColorF hsvColor(float h, float s, float v) {
    ColorF c;
    c.setHsv(h, s, v, 1.0f);
    return c;
}

}  // namespace

ColorPicker2Component::ColorPicker2Component(bool noGamma) {
    if (!noGamma) {
        // In either space one gamma is 1: with sRGB the stored colour goes to the screen as it is
        // and is converted for the caller, otherwise it is the other way round. With noGamma both
        // keep their initial values.
        const bool srgb = pickerPreference(A_COLOR_PICKER_SPACE, kPickerSrgbSpace) == kPickerSrgbSpace;
        displayGamma_ = srgb ? 1.0f : kPickerLinearDisplayGamma;
        valueGamma_ = srgb ? kPickerSrgbValueGamma : 1.0f;
    }
    // A stored model other than the three opens as the wheel.
    const int stored = pickerPreference(A_COLOR_PICKER_BOX_DISPLAY, HUE_SATURATION_BOX);
    model_ = stored >= HUE_SATURATION_WHEEL && stored <= SATURATION_VALUE_BOX ? stored : HUE_SATURATION_WHEEL;

    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = std::make_unique<juce::Label>(kChannelNames[i], kChannelNames[i]);
        labels_[i]->setTitle(kChannelNames[i]);
        labels_[i]->setJustificationType(juce::Justification::centredLeft);
        labels_[i]->setEditable(false, false);
        addAndMakeVisible(*labels_[i]);
    }
    // Indexed by the same constants as the sliders, in the order R, G, B, H, S, V. kChannelNames
    // and the rows in resized rely on that order too.
    const float channels[6] = {color_.r, color_.g, color_.b, hue_, saturation_, value_};
    for (int i : {R, G, B, H, S, V}) {
        auto& slider = sliders_[static_cast<size_t>(i)];
        if (i == H)
            slider = std::make_unique<UeberSlider>(hueGradient(displayGamma_));
        else
            slider = std::make_unique<UeberSlider>(juce::Colours::black, juce::Colours::white, false);
        slider->setNumericBoxSize(60, 16);
        slider->setLimits(0.0, 1.0, 0.001);
        slider->setValue(channels[i], juce::dontSendNotification);
        slider->addListener(this);
        addAndMakeVisible(*slider);
    }

    modelBox_.setEditableText(false);
    modelBox_.setJustificationType(juce::Justification::centredLeft);
    modelBox_.setTextWhenNothingSelected({});
    modelBox_.setTextWhenNoChoicesAvailable("(no choices)");
    modelBox_.addItem("Hue/Saturation Wheel", HUE_SATURATION_WHEEL);
    modelBox_.addItem("Hue/Saturation Box", HUE_SATURATION_BOX);
    modelBox_.addItem("Saturation/Value Box", SATURATION_VALUE_BOX);
    // Selected silently and before the listener is added, so opening the picker does not write the
    // preference back.
    modelBox_.setSelectedId(model_, juce::dontSendNotification);
    modelBox_.addListener(this);
    addAndMakeVisible(modelBox_);

    hexTitle_.setJustificationType(juce::Justification::centredLeft);
    hexTitle_.setEditable(false, false);
    addAndMakeVisible(hexTitle_);

    hexEntry_.setEditable(true, true, false);
    getAppLookAndFeel().styleLabelAsField(hexEntry_);
    hexEntry_.setTooltip("Input a color in hexadecimal or decimal format.\n\nExamples:\n - FFAA00\n - FA0\n - 255 170 0");
    hexEntry_.addListener(this);
    addAndMakeVisible(hexEntry_);

    updateSliderGradients();
    setOpaque(false);
}

ColorPicker2Component::~ColorPicker2Component() {
    hexEntry_.removeListener(this);
    modelBox_.removeListener(this);
}

// ---- the colour

void ColorPicker2Component::setColor(float r, float g, float b) {
    // The caller's values are brought into the stored form, and getColor reverses it: with a value
    // gamma of 2.2, 0.5 is stored as about 0.73 and returned as 0.5. A change message goes out
    // here as well, so listeners also hear of colours set from code.
    const double inverse = 1.0 / static_cast<double>(valueGamma_);
    setRgb(static_cast<float>(std::pow(static_cast<double>(r), inverse)),
           static_cast<float>(std::pow(static_cast<double>(g), inverse)),
           static_cast<float>(std::pow(static_cast<double>(b), inverse)));
    // Later edits leave this alone, so the right half of the swatch shows the colour to compare
    // with.
    startingColour_ = color_.toJuceColour(displayGamma_);
}

void ColorPicker2Component::getColor(float& r, float& g, float& b) const {
    const double gamma = valueGamma_;
    r = static_cast<float>(std::pow(static_cast<double>(color_.r), gamma));
    g = static_cast<float>(std::pow(static_cast<double>(color_.g), gamma));
    b = static_cast<float>(std::pow(static_cast<double>(color_.b), gamma));
}

void ColorPicker2Component::setRgb(float r, float g, float b) {
    color_ = {r, g, b, 1.0f};
    color_.getHsv(hue_, saturation_, value_);
    colorChanged();
}

void ColorPicker2Component::setHsv(float h, float s, float v) {
    // Kept as given instead of read back from the RGB form, so a drag through zero saturation does
    // not lose the hue.
    hue_ = h;
    saturation_ = s;
    value_ = v;
    color_.setHsv(h, s, v, 1.0f);
    colorChanged();
}

void ColorPicker2Component::colorChanged() {
    // The sliders are set without notification; otherwise each would call valueChanged and start
    // another round of updates.
    setRgbSliders();
    setHsvSliders();
    updateSliderGradients();
    repaint();
    updateHexText();
    sendChangeMessage();
}

void ColorPicker2Component::setRgbSliders() {
    sliders_[R]->setValue(color_.r, juce::dontSendNotification);
    sliders_[G]->setValue(color_.g, juce::dontSendNotification);
    sliders_[B]->setValue(color_.b, juce::dontSendNotification);
}

void ColorPicker2Component::setHsvSliders() {
    sliders_[H]->setValue(hue_, juce::dontSendNotification);
    sliders_[S]->setValue(saturation_, juce::dontSendNotification);
    sliders_[V]->setValue(value_, juce::dontSendNotification);
}

void ColorPicker2Component::updateHexText() {
    const juce::uint32 argb = color_.toJuceColour(displayGamma_).getARGB();
    // Six digits with leading zeros and no alpha, so pure blue reads 0000FF. The text describes
    // the colour as displayed, and applyText undoes the same gamma.
    hexEntry_.setText(juce::String::formatted("%06X", static_cast<unsigned>(argb & 0xffffffu)),
                      juce::dontSendNotification);
}

void ColorPicker2Component::updateSliderGradients() {
    const ColorF& c = color_;
    // Each track shows what the colour would become if just that channel moved. The hue track does
    // not depend on the colour and keeps the gradient from the constructor.
    setSliderGradient(*sliders_[R], {0, c.g, c.b, 1}, {1, c.g, c.b, 1}, displayGamma_);
    setSliderGradient(*sliders_[G], {c.r, 0, c.b, 1}, {c.r, 1, c.b, 1}, displayGamma_);
    setSliderGradient(*sliders_[B], {c.r, c.g, 0, 1}, {c.r, c.g, 1, 1}, displayGamma_);
    setSliderGradient(*sliders_[S], hsvColor(hue_, 0, value_), hsvColor(hue_, 1, value_), displayGamma_);
    setSliderGradient(*sliders_[V], hsvColor(hue_, saturation_, 0), hsvColor(hue_, saturation_, 1), displayGamma_);
}

void ColorPicker2Component::setSliderGradient(UeberSlider& slider, const ColorF& a, const ColorF& b, float gamma) {
    juce::ColourGradient gradient;
    for (int i = 0; i <= 3; ++i) {
        // Stops at 0, 0.11, 0.44 and 1, closer together at the start, where a gamma below 1 bends
        // the curve most. Position and mixing weight are the same number, so the colour at each
        // stop is exact.
        const float e = (static_cast<float>(i) / 3.0f) * (static_cast<float>(i) / 3.0f);
        const ColorF stop{(1 - e) * a.r + e * b.r, (1 - e) * a.g + e * b.g, (1 - e) * a.b + e * b.b,
                          (1 - e) * a.a + e * b.a};
        gradient.addColour(e, stop.toJuceColour(gamma));
    }
    slider.setGradient(gradient);
    slider.getSlider().repaint();
}

// ---- children

void ColorPicker2Component::valueChanged(UeberSlider& slider) {
    const auto v = static_cast<float>(slider.getValue());
    // Just the other group of sliders is refreshed, so the one being dragged is not set again from
    // within its own callback. The alternative branch leaves hue_ and saturation_ as the user put
    // them, even when the result is grey.
    if (&slider == sliders_[R].get() || &slider == sliders_[G].get() || &slider == sliders_[B].get()) {
        if (&slider == sliders_[R].get()) color_.r = v;
        if (&slider == sliders_[G].get()) color_.g = v;
        if (&slider == sliders_[B].get()) color_.b = v;
        color_.a = 1.0f;
        color_.getHsv(hue_, saturation_, value_);
        setHsvSliders();
    } else {
        if (&slider == sliders_[H].get()) hue_ = v;
        if (&slider == sliders_[S].get()) saturation_ = v;
        if (&slider == sliders_[V].get()) value_ = v;
        color_.setHsv(hue_, saturation_, value_, 1.0f);
        setRgbSliders();
    }
    updateSliderGradients();
    repaint();
    updateHexText();
    sendChangeMessage();
}

void ColorPicker2Component::comboBoxChanged(juce::ComboBox* box) {
    if (box != &modelBox_) return;
    model_ = modelBox_.getSelectedId();
    // Remembers the model for the next picker; without a preferences node the choice holds for
    // this one alone.
    if (Node* preferences = AppServices::localPreferences()) {
        preferences->attributes().attribute(A_COLOR_PICKER_BOX_DISPLAY).setInt(model_);
        preferences->evaluate(true, true);
    }
    repaint();
}

void ColorPicker2Component::labelTextChanged(juce::Label* label) {
    if (label == &hexEntry_) applyText(hexEntry_.getText());
}

void ColorPicker2Component::applyText(const juce::String& text) {
    int bytes[3];
    // The length alone chooses the format: six characters are hex pairs, three are single hex
    // digits, and other lengths must split into three decimal numbers.
    if (text.length() == 6) {
        const auto v = static_cast<juce::uint32>(text.getHexValue32());
        bytes[0] = static_cast<int>((v >> 16) & 0xff);
        bytes[1] = static_cast<int>((v >> 8) & 0xff);
        bytes[2] = static_cast<int>(v & 0xff);
    } else if (text.length() == 3) {
        const auto v = static_cast<juce::uint32>(text.getHexValue32());
        // Multiplying by 17 doubles a hex digit: FA0 gives 255, 170 and 0, the same as FFAA00.
        bytes[0] = static_cast<int>((v >> 8) & 0xf) * 17;
        bytes[1] = static_cast<int>((v >> 4) & 0xf) * 17;
        bytes[2] = static_cast<int>(v & 0xf) * 17;
    } else {
        juce::StringArray parts;
        parts.addTokens(text, ", \t", {});
        parts.removeEmptyStrings();
        if (parts.size() != 3) {
            // Puts the current colour's text back, and the colour itself stays unchanged without a
            // message.
            updateHexText();
            return;
        }
        // Out-of-range numbers are pulled in, so 300 becomes 255, and a part that is not a number
        // counts as 0.
        for (int i = 0; i < 3; ++i) bytes[i] = std::clamp(parts[i].getIntValue(), 0, 255);
    }
    float channels[3];
    // Undoes the display gamma, so the text shown afterwards matches what was typed. With a gamma
    // of 0.4545, byte 128 is stored as about 0.22.
    for (int i = 0; i < 3; ++i) channels[i] = std::pow(static_cast<float>(bytes[i]) / 255.0f, 1.0f / displayGamma_);
    setRgb(channels[0], channels[1], channels[2]);
}

void ColorPicker2Component::resized() {
    const int w = getWidth();
    modelBox_.setBounds(0, 0, w, 16);
    // The order on screen differs from the index order: hue, saturation and value come first, from
    // 272, and red, green and blue follow from 334.
    const int rows[6] = {334, 353, 372, 272, 291, 310};  // R, G, B, H, S, V
    for (size_t i = 0; i < 6; ++i) {
        labels_[i]->setBounds(0, rows[i], 30, 16);
        sliders_[i]->setBounds(20, rows[i], w - 19, 16);
    }
    hexTitle_.setBounds(0, 396, 80, 16);
    hexEntry_.setBounds(80, 396, 164, 16);
}

// ---- mouse

void ColorPicker2Component::mouseDown(const juce::MouseEvent& event) {
    const float x = event.position.x, y = event.position.y;
    dragMode_ = DRAG_NONE;
    const float c = (x - kFieldX) / kFieldSize;
    // Turned over because y grows downwards: 1 at the top of the field and 0 at the bottom. The
    // strip test below shares this value, as both have the same height.
    const float d = 1.0f - (y - kFieldY) / kFieldSize;
    if (c >= 0 && c <= 1 && d >= 0 && d <= 1) {
        // Distance from the centre compared as squares, 0.25 being 0.5 squared. Clicks in the
        // square's corners outside the wheel start no drag.
        const bool insideWheel = (c - 0.5f) * (c - 0.5f) + (d - 0.5f) * (d - 0.5f) < 0.25f;
        dragMode_ = model_ != HUE_SATURATION_WHEEL || insideWheel ? DRAG_FIELD : DRAG_NONE;
    }
    const float e = (x - kStripX) / kStripWidth;
    if (e >= 0 && e <= 1 && d >= 0 && d <= 1) dragMode_ = DRAG_STRIP;
    // A plain click already picks a colour, without waiting for a movement.
    dragStep(x, y);
}

void ColorPicker2Component::mouseDrag(const juce::MouseEvent& event) { dragStep(event.position.x, event.position.y); }

void ColorPicker2Component::mouseUp(const juce::MouseEvent&) {
    dragMode_ = DRAG_NONE;
    // Needed to draw the marker without its drag highlight.
    repaint();
}

void ColorPicker2Component::dragStep(float x, float y) {
    // What is dragged was fixed by mouseDown, so the drag goes on outside the field or strip and
    // positions are held at the nearest edge.
    const float q = std::clamp(1.0f - (y - kFieldY) / kFieldSize, 0.0f, 1.0f);
    if (dragMode_ == DRAG_FIELD) {
        if (model_ == HUE_SATURATION_WHEEL) {
            const float dx = x - 102.0f, dy = y - 120.0f;
            const float s = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 96.0f);
            // The swapped arguments measure the angle from straight down, so hue is 0.5 at the
            // bottom, 0.25 at the left, 0.75 at the right and wraps between 1 and 0 at the top.
            // fieldImage uses the same formula and paintMarkers its inverse; the three must agree.
            const float h = std::atan2(dx, dy) / juce::MathConstants<float>::pi * 0.5f + 0.5f;
            setHsv(h, s, value_);
        } else {
            const float p = std::clamp((x - kFieldX) / kFieldSize, 0.0f, 1.0f);
            if (model_ == HUE_SATURATION_BOX)
                setHsv(p, q, value_);
            else
                setHsv(hue_, p, q);
        }
    } else if (dragMode_ == DRAG_STRIP) {
        // The strip carries the component the field does not show: hue beside the saturation/value
        // box, value beside the other two models.
        if (model_ == SATURATION_VALUE_BOX)
            setHsv(q, saturation_, value_);
        else
            setHsv(hue_, saturation_, q);
    }
}

// ---- painting

const juce::Image& ColorPicker2Component::fieldImage() {
    const std::array<float, 3> hsv{hue_, saturation_, value_};
    // The image is redrawn only when the colour or the model differs from the last one, so
    // repaints for a marker highlight are cheap. displayGamma_ is not compared; code that changed
    // it later would also have to discard field_.
    if (field_.isValid() && hsv == fieldHsv_ && model_ == fieldModel_) return field_;
    field_ = juce::Image(juce::Image::ARGB, kImageWidth, kFieldSize, true);
    const juce::Image::BitmapData pixels(field_, juce::Image::BitmapData::writeOnly);
    const float gamma = displayGamma_;
    for (int j = 0; j < kFieldSize; ++j) {
        for (int i = 0; i < kFieldSize; ++i) {
            if (model_ == HUE_SATURATION_WHEEL) {
                // Measured from the pixel's centre, so the wheel is symmetrical about the middle
                // of the image.
                const float dx = static_cast<float>(i) - 96.0f + 0.5f, dy = static_cast<float>(j) - 96.0f + 0.5f;
                const float distance = std::sqrt(dx * dx + dy * dy);
                // Softens the rim over one pixel: full up to a distance of 95.5, half at 96 and
                // nothing from 96.5, where the pixel keeps the transparency the image was created
                // with.
                const float coverage = 96.0f - distance + 0.5f;
                if (coverage <= 0.0f) continue;
                const float h = std::atan2(dx, dy) / juce::MathConstants<float>::pi * 0.5f + 0.5f;
                ColorF c = hsvColor(h, std::min(1.0f, distance / 96.0f), value_);
                c.a = std::pow(std::min(coverage, 1.0f), 0.45455f);
                pixels.setPixelColour(i, j, c.toJuceColour(gamma));
            } else if (model_ == HUE_SATURATION_BOX) {
                pixels.setPixelColour(i, j, hsvColor(i / 192.0f, 1.0f - j / 192.0f, value_).toJuceColour(gamma));
            } else {
                pixels.setPixelColour(i, j, hsvColor(hue_, i / 192.0f, 1.0f - j / 192.0f).toJuceColour(gamma));
            }
        }
        // For saturation/value the strip is a rainbow at full strength; otherwise it runs from the
        // full value of the current hue and saturation at the top down to black.
        const juce::Colour strip = model_ == SATURATION_VALUE_BOX
                                       ? hsvColor(1.0f - j / 192.0f, 1.0f, 1.0f).toJuceColour(gamma)
                                       : hsvColor(hue_, saturation_, 1.0f - j / 192.0f).toJuceColour(gamma);
        for (int i = 200; i < kImageWidth; ++i) pixels.setPixelColour(i, j, strip);
    }
    fieldHsv_ = hsv;
    fieldModel_ = model_;
    return field_;
}

void ColorPicker2Component::paint(juce::Graphics& g) {
    // The markers go on after the image, which would otherwise cover them.
    g.drawImageAt(fieldImage(), kFieldX, kFieldY);
    paintMarkers(g);

    g.setColour(color_.toJuceColour(displayGamma_));
    g.fillRect(6, 224, 124, 40);
    g.setColour(startingColour_);
    g.fillRect(130, 224, 124, 40);
    g.setColour(kPickerFrameColour);
    g.drawRect(6, 224, 248, 40, 1);

    paintStripScale(g);
}

// A marker drawn pointing left or up, turned half round about its own centre to point right or down.
static void drawTurnedMarker(juce::Graphics& g, bool pointsLeft, bool turned, int x, int y, float size,
                             bool highlighted) {
    // Undoes the rotation on return. Turning about the middle of the pixel, half a unit in, keeps
    // the tip on the same pixel as the unturned marker.
    const juce::Graphics::ScopedSaveState saved(g);
    if (turned)
        g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi, static_cast<float>(x) + 0.5f,
                                                       static_cast<float>(y) + 0.5f));
    getAppLookAndFeel().drawTriangleMarker(g, pointsLeft, static_cast<float>(x), static_cast<float>(y), size,
                                           highlighted, false);
}

void ColorPicker2Component::paintMarkers(juce::Graphics& g) {
    float x = 0, y = 0;
    if (model_ == HUE_SATURATION_BOX) {
        x = hue_ * 192.0f + 6.5f;
        y = (1.0f - saturation_) * 192.0f + 24.0f;
    } else if (model_ == HUE_SATURATION_WHEEL) {
        const float theta = 2.0f * juce::MathConstants<float>::pi * hue_;
        // The reverse of the wheel formula in dragStep: hue 0.25 at full saturation gives x 96 -
        // 96 + 6 = 6 and y 96 - 0 + 24 = 120, the leftmost point of the wheel.
        x = 96.0f - std::sin(theta) * 96.0f * saturation_ + 6.0f;
        y = 96.0f - std::cos(theta) * 96.0f * saturation_ + 24.0f;
    } else {
        x = saturation_ * 192.0f + 6.5f;
        y = (1.0f - value_) * 192.0f + 24.0f;
    }
    const bool field = dragMode_ == DRAG_FIELD;
    // Four small triangles stand 6 pixels away on each side and point inwards, leaving the chosen
    // colour itself uncovered.
    drawTurnedMarker(g, false, false, static_cast<int>(x), static_cast<int>(y + 6), 3.0f, field);
    drawTurnedMarker(g, false, true, static_cast<int>(x), static_cast<int>(y - 6), 3.0f, field);
    drawTurnedMarker(g, true, false, static_cast<int>(x + 6), static_cast<int>(y), 3.0f, field);
    drawTurnedMarker(g, true, true, static_cast<int>(x - 6), static_cast<int>(y), 3.0f, field);

    const float u = model_ == SATURATION_VALUE_BOX ? hue_ : value_;
    const juce::Graphics::ScopedSaveState saved(g);
    // Keeps the strip's marker from spilling over the ends when the value is near 0 or 1. The
    // saved state lifts the clip again before the scale is drawn.
    g.reduceClipRegion(205, 24, 35, 192);
    drawTurnedMarker(g, true, true, 205, static_cast<int>((1.0f - u) * 192.0f + 24.0f), 10.0f,
                     dragMode_ == DRAG_STRIP);
}

void ColorPicker2Component::paintStripScale(juce::Graphics& g) {
    g.setColour(kPickerFrameColour);
    g.setFont(getAppLookAndFeel().getScaledFont(0.7f));
    // Coordinates on the half let a one-pixel line fill a single pixel column instead of blurring
    // over two.
    g.drawLine(240.5f, 23.5f, 240.5f, 215.5f, 1.0f);
    for (int i = 0; i <= 10; ++i) {
        // Marks run from 1.0 at y 24 through 0.5 at y 120 to 0.0 at y 216, in step with the strip
        // beside them.
        const int y = static_cast<int>(0.1 * i * 192 + 24);
        g.drawLine(240.5f, y - 0.5f, 243.5f, y - 0.5f, 1.0f);
        g.drawText(juce::String(1.0 - 0.1 * i, 1), 244, static_cast<int>(y - 4.5), 20, 5,
                   juce::Justification::topLeft, false);
    }
}

}  // namespace Veltra
