// The full editor of a volume geometry node: load, reload, import-settings and animation buttons, the volume
// file and a summary of its grid (resolution, voxel count and the largest absorption, scattering and emission).
#pragma once

#include <array>
#include <memory>

#include "foundation/VectorTypes.h"
#include "inspector/ItemSubComponent.h"
#include "widgets/MiniIconButton.h"

namespace Veltra {

class VolumeComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    enum ButtonIndex { LOAD, RELOAD, SETTINGS, ANIMATION };

    explicit VolumeComponent(NodeItem* node);
    ~VolumeComponent() override;

    int getPreferredHeight() const override { return 54; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    MiniIconButton& button(ButtonIndex index) { return *buttons_[index]; }
    juce::Label& fileLabel() { return *fileLabel_; }
    juce::Label& summaryLabel() { return *summaryLabel_; }

private:
    std::unique_ptr<juce::Label> summaryLabel_, fileLabel_;
    std::array<std::unique_ptr<MiniIconButton>, 4> buttons_;
};

// The summary of a volume: "X x Y x Z, N voxels" and, after "\r\n", "max abs/scat/emis: A / S / E" with each
// maximum in %g form.
juce::String volumeSummaryText(Vec3<int> resolution, float absorptionMax, float scatterMax, float emissionMax);

}  // namespace Veltra
