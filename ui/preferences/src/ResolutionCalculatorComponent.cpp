// The pixel-density calculator: its fields, the parsing of the resolution, the recomputations between the
// lengths and the DPI, the unit change, the close button and the layout.
#include "preferences/ResolutionCalculatorComponent.h"

#include <cmath>
#include <limits>

#include "PixelDensityRuler.h"
#include "widgets/AppLookAndFeel.h"

namespace juce {

namespace {

// Relates a screen's pixel size to its physical diagonal or width and its DPI: changing one of the
// three values recomputes the other two. Lengths are shown in the selected unit, while the DPI
// always counts pixels per inch. width_ and height_ stay above zero and pixelDiagonal_ is derived
// from them, because the formulas divide by these. A new resolution keeps the DPI and changes the
// lengths, and the ruler is painted from the DPI field.
constexpr int kCentimetreId = 1;
// A ComboBox uses id 0 for "nothing selected", so the ids start at 1.
constexpr int kInchId = 2;
constexpr double kCentimetresPerInch = 2.54;
// The reciprocal of 2.54, for the way back from centimetres: 50.8 cm become 20 inches.
constexpr double kInchesPerCentimetre = 0.39370078740157477;

// The number at the start of the text after leading spaces: its digits up to the first other character, 0 when
// there are none or they do not fit.
int32 leadingNumber(const String& text) {
    const String trimmed = text.trimStart();
    int64 value = 0;
    for (const juce_wchar c : trimmed) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most 2147483647 before the next multiplication
        // by ten and cannot overflow 64 bits.
        if (value > std::numeric_limits<int32>::max()) return 0;
    }
    return static_cast<int32>(value);
}

// Adding the label to the parent does not pass ownership; the caller has to keep the returned
// pointer for as long as the caption is to show.
std::unique_ptr<Label> makeCaption(Component& parent, const String& text) {
    auto label = std::make_unique<Label>("new label", text);
    label->setFont(Font(13.0f, Font::plain));
    label->setJustificationType(Justification::centredLeft);
    label->setEditable(false, false, false);
    label->setColour(Label::textColourId, Colours::white);
    label->setColour(TextEditor::textColourId, Colours::black);
    label->setColour(TextEditor::backgroundColourId, Colour(0x00000000));
    parent.addAndMakeVisible(*label);
    return label;
}

std::unique_ptr<Veltra::NumericBox> makeLengthField(Component& parent, double minimum, double maximum) {
    auto box = std::make_unique<Veltra::NumericBox>(0.001);
    box->setLimits(minimum, maximum, minimum, maximum);
    parent.addAndMakeVisible(*box);
    return box;
}

}  // namespace

ResolutionCalculatorComponent::ResolutionCalculatorComponent(double initialDpi) {
    setName("resolution calculator");
    unitBox_ = std::make_unique<ComboBox>("unit of length");
    unitBox_->setEditableText(false);
    unitBox_->setJustificationType(Justification::centredLeft);
    unitBox_->setTextWhenNothingSelected(String());
    unitBox_->setTextWhenNoChoicesAvailable("(no choices)");
    unitBox_->addItem("cm", kCentimetreId);
    unitBox_->addItem("inch", kInchId);
    unitBox_->addListener(this);
    addAndMakeVisible(*unitBox_);

    resolutionLabel_ = makeCaption(*this, "screen resolution:");
    resolutionField_ = std::make_unique<TextEditor>("screen resolution");
    resolutionField_->setMultiLine(false, false);
    resolutionField_->setReturnKeyStartsNewLine(false);
    resolutionField_->setReadOnly(false);
    resolutionField_->setScrollbarsShown(false);
    resolutionField_->setCaretVisible(true);
    resolutionField_->setPopupMenuEnabled(true);
    resolutionField_->setFont(Veltra::getAppLookAndFeel().getFont());
    resolutionField_->addListener(this);
    addAndMakeVisible(*resolutionField_);

    diagonalLabel_ = makeCaption(*this, "screen diagonal:");
    diagonalField_ = makeLengthField(*this, 1.0, 1000.0);
    diagonalField_->addListener(this);
    widthLabel_ = makeCaption(*this, "or screen width:");
    widthField_ = makeLengthField(*this, 1.0, 1000.0);
    widthField_->addListener(this);
    dpiLabel_ = makeCaption(*this, "DPI:");
    // The lower limit of 1 matters because the lengths are computed by dividing by the DPI.
    dpiField_ = makeLengthField(*this, 1.0, 10000.0);
    dpiField_->setTooltip("Resolution of the preview in DPI.");
    dpiField_->addListener(this);

    closeButton_ = std::make_unique<TextButton>("ok button");
    closeButton_->setButtonText("Close");
    closeButton_->addListener(this);
    addAndMakeVisible(*closeButton_);

    // The display the component is on; one not yet on screen is at the origin. A display that reports no
    // pixels keeps the resolution the calculator starts with, so that no length divides by zero.
    if (const Displays::Display* display = Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition())) {
        if (display->totalArea.getWidth() > 0 && display->totalArea.getHeight() > 0) {
            width_ = display->totalArea.getWidth();
            height_ = display->totalArea.getHeight();
        }
    }

    // Set before the lengths are computed, which need the unit, and without a notification, as
    // comboBoxChanged would convert fields that hold no lengths yet.
    unitBox_->setSelectedId(kCentimetreId, dontSendNotification);
    dpiField_->setLogarithmic(true);
    dpiField_->setValue(initialDpi, false);
    updateFromResolution();

    // The positions are fixed. The ruler is painted at y 140 to 164, in the gap between the DPI
    // field, which ends at 124, and the close button at 184.
    unitBox_->setBounds(320, 40, 70, 20);
    resolutionLabel_->setBounds(8, 8, 144, 20);
    resolutionField_->setBounds(160, 8, 150, 20);
    diagonalLabel_->setBounds(8, 40, 144, 20);
    diagonalField_->setBounds(160, 40, 150, 20);
    widthLabel_->setBounds(8, 72, 144, 20);
    widthField_->setBounds(160, 72, 150, 20);
    dpiLabel_->setBounds(8, 104, 56, 20);
    dpiField_->setBounds(72, 104, 320, 20);
    closeButton_->setBounds(128, 184, 150, 20);
    setSize(400, 216);
}

ResolutionCalculatorComponent::~ResolutionCalculatorComponent() {
    closeButton_.reset();
    widthField_.reset();
    diagonalField_.reset();
    dpiField_.reset();
    resolutionField_.reset();
    dpiLabel_.reset();
    widthLabel_.reset();
    diagonalLabel_.reset();
    resolutionLabel_.reset();
    unitBox_.reset();
}

double ResolutionCalculatorComponent::getDpi() const { return dpiField_->getValue(); }

// How many of the selected units make an inch. Pixels divided by the DPI are inches, and this
// factor turns them into the shown length.
double ResolutionCalculatorComponent::unitFactor() const {
    return unitBox_->getSelectedId() == kCentimetreId ? kCentimetresPerInch : 1.0;
}

void ResolutionCalculatorComponent::setPixelDiagonal() {
    // Converted to double before squaring: 50000 * 50000 is already too large for a 32-bit
    // integer.
    const double w = width_, h = height_;
    pixelDiagonal_ = std::sqrt(w * w + h * h);
}

// Holds the DPI and derives both lengths from the pixels: 1920x1080 at 96 DPI in centimetres has a
// diagonal of about 2202.9 pixels, which gives 2202.9 * 2.54 / 96 = 58.3, and a width of 1920 *
// 2.54 / 96 = 50.8.
void ResolutionCalculatorComponent::updateFromResolution() {
    resolutionField_->setText(String(width_) + "x" + String(height_), false);
    setPixelDiagonal();
    const double dpi = dpiField_->getValue();
    diagonalField_->setValue(pixelDiagonal_ * unitFactor() / dpi, false);
    widthField_->setValue(width_ * unitFactor() / dpi, false);
}

// Accepts a width and a height around a lower-case x. The field is rewritten in any case, so "2560
// x 1440" becomes "2560x1440" and unusable text gives way to the resolution in force.
void ResolutionCalculatorComponent::parseResolution() {
    const String text = resolutionField_->getText();
    const int separator = text.indexOfChar('x');
    if (separator >= 0) {
        const int32 w = leadingNumber(text.substring(0, separator));
        const int32 h = leadingNumber(text.substring(separator + 1));
        // A width or a height of 0 keeps the resolution there is: every length divides by them.
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }
    updateFromResolution();
}

void ResolutionCalculatorComponent::paint(Graphics& g) {
    g.fillAll(Colour(0xFF5B5B5B));
    Veltra::paintPixelDensityRuler(g, dpiField_->getValue());
}

void ResolutionCalculatorComponent::textEditorReturnKeyPressed(TextEditor& editor) {
    if (&editor == resolutionField_.get()) parseResolution();
}

// Escape takes the typed text over just as Return does.
void ResolutionCalculatorComponent::textEditorEscapeKeyPressed(TextEditor& editor) {
    if (&editor == resolutionField_.get()) parseResolution();
}

void ResolutionCalculatorComponent::textEditorFocusLost(TextEditor& editor) {
    if (&editor == resolutionField_.get()) parseResolution();
}

// Converts the two lengths and leaves the DPI alone, since the screen is the same whatever unit it
// is measured in. The ruler needs no repaint for that reason.
void ResolutionCalculatorComponent::comboBoxChanged(ComboBox* box) {
    if (box != unitBox_.get()) return;
    const double factor = unitBox_->getSelectedId() == kCentimetreId ? kCentimetresPerInch : kInchesPerCentimetre;
    widthField_->setValue(widthField_->getValue() * factor, false);
    diagonalField_->setValue(diagonalField_->getValue() * factor, false);
}

void ResolutionCalculatorComponent::valueChanged(Veltra::NumericBox& box) {
    const double factor = unitFactor();
    if (&box == dpiField_.get()) {
        const double dpi = dpiField_->getValue();
        diagonalField_->setValue(pixelDiagonal_ * factor / dpi, false);
        widthField_->setValue(width_ * factor / dpi, false);
    } else if (&box == diagonalField_.get()) {
        // Width and diagonal are in the same proportion in pixels as in length: for 1920x1080 a
        // diagonal of 24 inches gives a width of 1920 * 24 / 2202.9 = 20.9.
        widthField_->setValue(width_ * diagonalField_->getValue() / pixelDiagonal_, false);
        // Reads the width field set in the line before, so the order matters: 1920 / 20.9 is about
        // 91.8 DPI.
        dpiField_->setValue(width_ / widthField_->getValue() * factor, false);
    } else if (&box == widthField_.get()) {
        diagonalField_->setValue(widthField_->getValue() * pixelDiagonal_ / width_, false);
        // In centimetres a width of 50.8 gives 1920 / 50.8 * 2.54 = 96 DPI.
        dpiField_->setValue(width_ / widthField_->getValue() * factor, false);
    } else {
        return;
    }
    // Of what paint draws, the ruler alone depends on the DPI, so its area is enough.
    repaint(24, 144, 358, 16);
}

// Ends the modal state of the dialog around the calculator; outside a DialogWindow the button does
// nothing.
void ResolutionCalculatorComponent::buttonClicked(Button* button) {
    if (button != closeButton_.get()) return;
    if (auto* dialog = findParentComponentOfClass<DialogWindow>()) dialog->exitModalState(0);
}

}  // namespace juce
