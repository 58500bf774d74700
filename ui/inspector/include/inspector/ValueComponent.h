// What the full float and int editors share: one numeric box per component (with captions when there are
// several), an optional colour swatch, an optional "Lock aspect ratio" button, and the logarithmic and percent
// display options. In the pin form the display state lives in the pin, in the node form in the editor.
#pragma once

#include <memory>
#include <vector>

#include "foundation/VectorTypes.h"
#include "inspector/ItemSubComponent.h"
#include "widgets/ColorSwatch.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"

namespace Veltra {

class NodePin;
struct FloatPinInfo;
struct IntPinInfo;

class ValueComponent : public ItemSubComponent,
                       public ColorSwatch::Listener,
                       public NumericBoxListener,
                       public juce::Button::Listener {
public:
    ~ValueComponent() override;

    bool hasLogScaleOption() const override { return logOption; }
    bool isLogScale() const override { return logScale; }
    bool isPercentDisplay() const override { return percentDisplay; }
    void toggleLogScale() override;
    int getPreferredHeight() const override;
    void resized() override;
    void dragEnded(NumericBox& box) override;
    void buttonClicked(juce::Button* button) override;

    const std::vector<NumericBox*>& numericBoxes() const { return boxes; }
    const std::vector<juce::Label*>& captionLabels() const { return captions; }
    MiniIconButton* aspectLockButton() const { return lockButton; }
    ColorSwatch* swatch() const { return colorSwatch; }

protected:
    ValueComponent(NodePin* pin, NodeItem* node);
    // Builds the swatch, the captions and boxes and the lock button from the description and the first value.
    void buildControls(const FloatPinInfo& info, Vec3<float> initial);
    void buildControls(const IntPinInfo& info, Vec3<int> initial);

    NodePin* pin;
    std::vector<juce::Label*> captions;
    std::vector<NumericBox*> boxes;
    MiniIconButton* lockButton = nullptr;
    bool logOption = false;
    bool logScale = false;
    bool percentDisplay = false;
    bool aspectLockOption = false;
    const FloatPinInfo* floatLimits = nullptr;
    const IntPinInfo* intLimits = nullptr;
    ColorSwatch* colorSwatch = nullptr;

private:
    struct ComponentSetup {
        const char* label;
        double step, minValue, maxValue, sliderMin, sliderMax, initial;
    };
    void buildBoxes(int count, const ComponentSetup* setups, bool lock);

    std::vector<std::unique_ptr<juce::Component>> owned_;
};

}  // namespace Veltra
