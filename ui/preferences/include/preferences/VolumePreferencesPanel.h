// The volume import settings panel: the length unit, the level-set iso-value, the grids that feed
// absorption, scattering and emission with their scales, and the velocity grids for motion blur, either one
// vector grid or three component grids. With a file whose float grids it lists, the grid fields choose among
// the file's grids; otherwise they are free text fields. The panel reads the set when it is built and writes
// only on apply. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/FileName.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"

namespace Veltra {

class AttributeSet;
class NumericBox;

class VolumePreferencesPanel : public juce::Component, public juce::Button::Listener {
public:
    // The velocity modes.
    static constexpr int kComponentMode = 0;
    static constexpr int kVectorGridMode = 1;

    // An empty file name gives free text fields.
    VolumePreferencesPanel(const PackagedFileName& file, const AttributeSet& attributes);
    static std::unique_ptr<VolumePreferencesPanel> create(const PackagedFileName& file, const AttributeSet& attributes);
    ~VolumePreferencesPanel() override;

    // Writes the panel into the target (which may be another set than the one read), marking what changed;
    // the velocity ids of the mode not chosen are stored empty.
    void applyTo(AttributeSet& target) const;

    // Shows the velocity mode: the chosen radio toggle ticked and its fields enabled, the other's disabled.
    void updateVelocityControls();
    int velocityMode() const { return velocityMode_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // The 14 length units, built once for the process.
    static const std::vector<ComboBoxItem>& unitItems();

    // The controls, for their owner's tests.
    juce::ComboBox& unitBox() { return *unit_; }
    NumericBox& isoValueBox() { return *isoValue_; }
    juce::ComboBox& absorptionField() { return *absorption_; }
    juce::ComboBox& scatteringField() { return *scattering_; }
    juce::ComboBox& emissionField() { return *emission_; }
    NumericBox& absorptionScaleBox() { return *absorptionScale_; }
    NumericBox& scatteringScaleBox() { return *scatteringScale_; }
    NumericBox& emissionScaleBox() { return *emissionScale_; }
    juce::ToggleButton& motionBlurToggle() { return *motionBlur_; }
    NumericBox& velocityScaleBox() { return *velocityScale_; }
    juce::ToggleButton& vectorGridToggle() { return *vectorToggle_; }
    juce::ToggleButton& componentGridsToggle() { return *componentToggle_; }
    juce::ComboBox& vectorField() { return *vector_; }
    juce::ComboBox& xField() { return *x_; }
    juce::ComboBox& yField() { return *y_; }
    juce::ComboBox& zField() { return *z_; }

private:
    std::unique_ptr<juce::ComboBox> gridField(const std::vector<ComboBoxItem>& items, int width = -1);
    // The stored name as free text, or the first item of that text (none when the name is not offered).
    void showGridName(juce::ComboBox& field, const std::string& name, bool editable);

    int velocityMode_ = kVectorGridMode;
    std::unique_ptr<GridLayout> layout_;
    std::vector<std::unique_ptr<juce::Component>> decorations_;  // labels and titles
    std::unique_ptr<juce::ComboBox> unit_;
    std::unique_ptr<NumericBox> isoValue_;
    std::unique_ptr<juce::ComboBox> absorption_;
    std::unique_ptr<NumericBox> absorptionScale_;
    std::unique_ptr<juce::ComboBox> scattering_;
    std::unique_ptr<NumericBox> scatteringScale_;
    std::unique_ptr<juce::ComboBox> emission_;
    std::unique_ptr<NumericBox> emissionScale_;
    std::unique_ptr<juce::ToggleButton> motionBlur_;
    std::unique_ptr<NumericBox> velocityScale_;
    std::unique_ptr<juce::ToggleButton> vectorToggle_;
    std::unique_ptr<juce::ComboBox> vector_;
    std::unique_ptr<juce::ToggleButton> componentToggle_;
    std::unique_ptr<juce::ComboBox> x_;
    std::unique_ptr<juce::ComboBox> y_;
    std::unique_ptr<juce::ComboBox> z_;
};

}  // namespace Veltra
