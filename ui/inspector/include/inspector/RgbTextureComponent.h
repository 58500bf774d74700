// The full editor of a colour texture node: a colour swatch with its picker and three boxes "R", "G", "B" from
// 0 to 1 on the node's value.
#pragma once

#include <array>
#include <memory>

#include "foundation/VectorTypes.h"
#include "inspector/ItemSubComponent.h"
#include "widgets/ColorSwatch.h"
#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

class RgbTextureComponent : public ItemSubComponent, public NumericBoxListener, public ColorSwatch::Listener {
public:
    explicit RgbTextureComponent(NodeItem* node);
    ~RgbTextureComponent() override;

    int getPreferredHeight() const override { return 54; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;
    void colorChanged(ColorSwatch& swatch) override;

    ColorSwatch& colorSwatch() { return *colorSwatch_; }
    NumericBox& channelBox(int channel) { return *channelBoxes_[static_cast<size_t>(channel)]; }
    juce::Label& channelLabel(int channel) { return *channelLabels_[static_cast<size_t>(channel)]; }

private:
    void show(Vec3<float> value);

    std::unique_ptr<ColorSwatch> colorSwatch_;
    std::array<std::unique_ptr<juce::Label>, 3> channelLabels_;
    std::array<std::unique_ptr<NumericBox>, 3> channelBoxes_;
};

}  // namespace Veltra
