// The numeric editors' shared controls, layout, log-scale toggle, lock button and drag end.
#include "inspector/ValueComponent.h"

#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

constexpr int kLockImage = 63;
constexpr int kLockOnImage = 53;
// The pitch is the row height of 16 plus a gap of 3.
constexpr int kRowPitch = 19;
constexpr int kRowHeight = 16;

const char* const kDefaultLabels[3] = {"X", "Y", "Z"};

}  // namespace

ValueComponent::ValueComponent(NodePin* pinArgument, NodeItem* node) : ItemSubComponent(node), pin(pinArgument) {}

ValueComponent::~ValueComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    // Destroys the controls while this object, their listener, is still whole. The raw pointers to
    // boxes, captions, swatch and lock button dangle from here on.
    owned_.clear();
}

// Makes one row for each component and appends it to the lists, so it is meant to run once for an
// editor. The setups must hold count entries, and count may not exceed 3, the number of default
// labels. Ownership goes to owned_, while the other members keep plain pointers for layout and
// events.
void ValueComponent::buildBoxes(int count, const ComponentSetup* setups, bool lock) {
    for (int i = 0; i < count; ++i) {
        const ComponentSetup& s = setups[i];
        juce::Label* caption = nullptr;
        if (count > 1) {
            auto label = std::make_unique<juce::Label>("", s.label != nullptr ? s.label : kDefaultLabels[i]);
            label->setJustificationType(juce::Justification::centredRight);
            label->setBorderSize(juce::BorderSize<int>(0));
            label->setInterceptsMouseClicks(false, false);
            caption = label.get();
            addAndMakeVisible(*label);
            owned_.push_back(std::move(label));
        }
        // A single value has no caption, but its null is stored all the same: resized() reads
        // captions and boxes with one index.
        captions.push_back(caption);
        auto box = std::make_unique<NumericBox>(s.step);
        box->setLimits(s.minValue, s.maxValue, s.sliderMin, s.sliderMax);
        box->setLogarithmic(logScale, logOption);
        box->setPercentDisplay(percentDisplay);
        // The limits are in place before the value, and the listener is added after it, so
        // building the editor is not heard as an edit.
        box->setValue(s.initial, false);
        box->addListener(this);
        box->setExplicitFocusOrder(1);
        boxes.push_back(box.get());
        addAndMakeVisible(*box);
        owned_.push_back(std::move(box));
    }
    if (count >= 2 && aspectLockOption) {
        auto button = MiniIconButton::create(recordImage(kLockImage), recordImage(kLockOnImage));
        button->setTooltip("Lock aspect ratio");
        button->setClickingTogglesState(true);
        button->addListener(this);
        button->setExplicitFocusOrder(2);
        // The listener is already attached here; a notification would call buttonClicked and write
        // the state back to the pin.
        button->setToggleState(lock, juce::dontSendNotification);
        lockButton = button.get();
        addAndMakeVisible(*button);
        owned_.push_back(std::move(button));
    }
}

void ValueComponent::buildControls(const FloatPinInfo& info, Vec3<float> initial) {
    // Only the address is kept, so the info must live as long as this editor uses it.
    floatLimits = &info;
    if (info.isColor) {
        auto swatch = ColorSwatch::create(false);
        swatch->setColor(ColorF::fromRgb(initial.x, initial.y, initial.z));
        swatch->setListener(this);
        colorSwatch = swatch.get();
        addAndMakeVisible(*swatch);
        owned_.push_back(std::move(swatch));
    }
    ComponentSetup setups[3];
    // The setups array has three places, so a dimension count of 4 still gives three boxes and a
    // negative one gives none.
    const int count = std::clamp<int>(info.dimCount, 0, 3);
    for (int i = 0; i < count; ++i) {
        const FloatPinComponent& c = info.components[i];
        setups[i] = {c.label, c.step, c.minValue, c.maxValue, c.sliderMinValue, c.sliderMaxValue,
                     component(initial, i)};
    }
    // The lock starts pressed only when the pin's state is exactly 1; without a pin it starts
    // released.
    buildBoxes(count, setups, pin != nullptr && pin->aspectLockState() == 1);
}

void ValueComponent::buildControls(const IntPinInfo& info, Vec3<int> initial) {
    intLimits = &info;
    if (info.isColor) {
        auto swatch = ColorSwatch::create(true);
        swatch->setColor(ColorF::fromRgb8(initial.x, initial.y, initial.z));
        swatch->setListener(this);
        colorSwatch = swatch.get();
        addAndMakeVisible(*swatch);
        owned_.push_back(std::move(swatch));
    }
    ComponentSetup setups[3];
    const int count = std::clamp<int>(info.dimCount, 0, 3);
    for (int i = 0; i < count; ++i) {
        const IntPinComponent& c = info.components[i];
        // The boxes work in doubles, so the integer limits, step and value are widened here.
        setups[i] = {c.label,
                     static_cast<double>(c.step),
                     static_cast<double>(c.minValue),
                     static_cast<double>(c.maxValue),
                     static_cast<double>(c.sliderMinValue),
                     static_cast<double>(c.sliderMaxValue),
                     static_cast<double>(component(initial, i))};
    }
    // Unlike the float editor, the lock starts released whatever state the pin has.
    buildBoxes(count, setups, false);
}

int ValueComponent::getPreferredHeight() const {
    // The last row needs no gap below it: three boxes take 19 * 3 - 3 = 54, one takes 16. Without
    // boxes one row is still kept, which leaves a lone swatch its height.
    return boxes.empty() ? kRowHeight : kRowPitch * static_cast<int>(boxes.size()) - 3;
}

void ValueComponent::resized() {
    const int width = getWidth();
    const int height = getPreferredHeight();
    const bool withSwatch = colorSwatch != nullptr;
    const int captionX = withSwatch ? 49 : 0;
    const int captionWidth = withSwatch ? 16 : 40;
    const int boxX = withSwatch ? 68 : 43;
    // Leaves 16 for the lock button and a gap of 3. At width 200 without a swatch the boxes start
    // at 43, are 200 - 43 - 19 = 138 wide and end at 181; the button starts at 184.
    const int boxWidth = width - boxX - (lockButton != nullptr ? 19 : 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int y = kRowPitch * static_cast<int>(i);
        if (captions[i] != nullptr) captions[i]->setBounds(captionX, y, captionWidth, kRowHeight);
        boxes[i]->setBounds(boxX, y, boxWidth, kRowHeight);
    }
    if (withSwatch) colorSwatch->setBounds(0, 0, 43, height);
    if (lockButton != nullptr) lockButton->setBounds(width - 16, 0, 16, height);
}

// Does nothing for editors without the log option. Otherwise the pin and all boxes get the same
// new state, so that they cannot disagree.
void ValueComponent::toggleLogScale() {
    if (!logOption) return;
    logScale = !logScale;
    if (pin != nullptr) pin->setLogarithmic(logScale);
    for (NumericBox* box : boxes) box->setLogarithmic(logScale, logOption);
    repaint();
}

// The null test keeps a null button from matching an editor that has no lock. The toggle state has
// already flipped when the click arrives, so it is the new state that is stored.
void ValueComponent::buttonClicked(juce::Button* button) {
    if (button != lockButton || lockButton == nullptr) return;
    if (pin != nullptr) pin->setAspectLockState(lockButton->getToggleState() ? 1 : 0);
}

void ValueComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
