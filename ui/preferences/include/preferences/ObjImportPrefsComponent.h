// The OBJ section of the geometry import settings: smoothing groups, materials and their types, image textures
// by kind, the glossy specular scale, opacity inversion and the colour space of the file's colours. No control
// enables another. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"
#include "widgets/GridLayout.h"

namespace Veltra {

class AttributeSet;
class NumericBox;

class ObjImportPrefsComponent : public juce::Component {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 452;

    explicit ObjImportPrefsComponent(const AttributeSet& attributes);
    ~ObjImportPrefsComponent() override;

    void applyTo(AttributeSet& target) const;
    // Whether the set holds every attribute of the OBJ import group.
    static bool appliesTo(const AttributeSet& attributes);

    void resized() override;

    // The toggle of one of the 21 bool attributes (null for any other id), and the two other controls.
    juce::ToggleButton* toggleFor(AttributeId id) const;
    NumericBox& glossySpecularScaleBox() { return *glossySpecularScale_; }
    juce::ComboBox& colorSpaceBox() { return *colorSpace_; }

private:
    struct Toggle {
        AttributeId id;
        std::unique_ptr<juce::ToggleButton> button;
    };
    juce::ToggleButton& makeToggle(AttributeId id, const juce::String& text, const juce::String& tooltip);
    void writeToggle(AttributeSet& target, AttributeId id) const;

    std::unique_ptr<GridLayout> layout_;
    std::vector<std::unique_ptr<juce::Component>> decorations_;  // labels and titles
    std::vector<Toggle> toggles_;
    std::unique_ptr<NumericBox> glossySpecularScale_;
    std::unique_ptr<juce::ComboBox> colorSpace_;
};

}  // namespace Veltra
