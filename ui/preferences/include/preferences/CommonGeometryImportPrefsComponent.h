// The common section of the geometry import settings: length unit, polygon winding order, object layers,
// normal smoothing, hair defaults and subdivision, read from an attribute set once and written back on apply.
// "Propagate corners" is enabled exactly while the face-varying boundary interpolation is "Edge and corners".
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GridLayout.h"

namespace Veltra {

class AttributeSet;
class NumericBox;
class TitleComponent;

class CommonGeometryImportPrefsComponent : public juce::Component, public juce::ComboBox::Listener {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 446;

    explicit CommonGeometryImportPrefsComponent(const AttributeSet& attributes);
    ~CommonGeometryImportPrefsComponent() override;

    void applyTo(AttributeSet& target) const;
    // Whether the set holds every attribute of the mesh import group.
    static bool appliesTo(const AttributeSet& attributes);

    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // The controls, for their owner's tests and layout checks.
    juce::ComboBox& unitBox() { return *unit_; }
    juce::ComboBox& windingOrderBox() { return *windingOrder_; }
    juce::ComboBox& objectLayersBox() { return *objectLayers_; }
    juce::ToggleButton& loadVertexNormalsToggle() { return *loadVertexNormals_; }
    NumericBox& maxSmoothAngleBox() { return *maxSmoothAngle_; }
    NumericBox& hairThicknessBox() { return *hairThickness_; }
    juce::ComboBox& hairInterpolationBox() { return *hairInterpolation_; }
    NumericBox& subdivisionLevelBox() { return *subdivisionLevel_; }
    juce::ComboBox& subdivisionSchemeBox() { return *subdivisionScheme_; }
    NumericBox& subdivisionSharpnessBox() { return *subdivisionSharpness_; }
    juce::ComboBox& boundaryInterpolationBox() { return *boundaryInterpolation_; }
    juce::ComboBox& faceVaryingInterpolationBox() { return *faceVaryingInterpolation_; }
    juce::ToggleButton& propagateCornersToggle() { return *propagateCorners_; }

private:
    void updatePropagateCorners();

    std::unique_ptr<GridLayout> layout_;
    std::vector<std::unique_ptr<juce::Component>> decorations_;  // labels and titles
    std::unique_ptr<juce::ComboBox> unit_;
    std::unique_ptr<juce::ComboBox> windingOrder_;
    std::unique_ptr<juce::ComboBox> objectLayers_;
    std::unique_ptr<juce::ToggleButton> loadVertexNormals_;
    std::unique_ptr<NumericBox> maxSmoothAngle_;
    std::unique_ptr<NumericBox> hairThickness_;
    std::unique_ptr<juce::ComboBox> hairInterpolation_;
    std::unique_ptr<NumericBox> subdivisionLevel_;
    std::unique_ptr<juce::ComboBox> subdivisionScheme_;
    std::unique_ptr<NumericBox> subdivisionSharpness_;
    std::unique_ptr<juce::ComboBox> boundaryInterpolation_;
    std::unique_ptr<juce::ComboBox> faceVaryingInterpolation_;
    std::unique_ptr<juce::ToggleButton> propagateCorners_;
};

}  // namespace Veltra
