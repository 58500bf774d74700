// The "Controls" page of the preferences dialog: how the mouse, the modifier keys and the 3D mouse drive the
// render viewport's camera and image, and what the scroll wheel does in the node graph editor, all stored on
// the local preferences node. The seven navigation strips read their values when built; loadSettings shows
// the rest, and applySettings stores the page when the dialog is confirmed. Message thread only.
#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class GridLayout;
class Node;
class NumericBox;
class TitleComponent;
class ViewportNavigationConfigurator;

class ControlsPreferencesComponent : public juce::Component {
public:
    // The navigation actions in the order the page shows them.
    enum Action { kCameraOrbit, kCameraMove, kCameraDolly, kCameraRotate, kCameraRoll, kImageZoom, kImagePan,
                  kActionCount };

    // The node is not owned; a missing one is replaced by the null node at every access.
    explicit ControlsPreferencesComponent(Node* settings);
    ~ControlsPreferencesComponent() override;

    void loadSettings();
    void applySettings();

    ViewportNavigationConfigurator& strip(Action action) { return *strips_[action].configurator; }

    void resized() override;

private:
    struct StripRow {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<ViewportNavigationConfigurator> configurator;
    };

    Node& settings() const;

    Node* settings_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> navigationTitle_;
    std::unique_ptr<juce::Label> multiplierLabel_;
    std::unique_ptr<NumericBox> multiplierBox_;
    std::unique_ptr<juce::ComboBox> multiplierKeyBox_;
    std::array<StripRow, kActionCount> strips_;
    std::unique_ptr<TitleComponent> spaceMouseTitle_;
    std::unique_ptr<juce::Label> speedLabel_;
    std::unique_ptr<NumericBox> speedBox_;
    std::unique_ptr<juce::ToggleButton> spaceMouseInvertToggle_;
    std::unique_ptr<TitleComponent> graphEditorTitle_;
    std::unique_ptr<juce::Label> scrollLabel_;
    std::unique_ptr<juce::ComboBox> scrollBox_;
};

}  // namespace Veltra
