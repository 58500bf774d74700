// One navigation action of the controls page: a strip of the mouse-button choice, an invert toggle and the
// modifier-key choice, bound to three attributes of the local preferences node. It shows the stored values
// when built and stores the three choices in applySettings. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

class GridLayout;
class Node;

// The mouse-button codes "LMB" 1 ... "WHEEL & LMB" 7 and the modifier-key codes "NONE" 1 ... "CMD/WIN" 5, in
// the order the choices list them; each list is built once per process.
const std::vector<ComboBoxItem>& mouseButtonItems();
const std::vector<ComboBoxItem>& modifierKeyItems();

class ViewportNavigationConfigurator : public juce::Component {
public:
    // The node is not owned; a missing one is replaced by the null node at every access.
    ViewportNavigationConfigurator(Node* settings, AttributeId mouseButton, AttributeId invert,
                                   AttributeId modifierKey);
    ~ViewportNavigationConfigurator() override;

    void applySettings();

    juce::ComboBox& mouseButtonBox() { return *mouseBox_; }
    juce::ToggleButton& invertToggle() { return *invertToggle_; }
    juce::ComboBox& modifierKeyBox() { return *keyBox_; }

    void resized() override;

private:
    Node& settings() const;

    Node* settings_;
    AttributeId mouseButton_;
    AttributeId invert_;
    AttributeId modifierKey_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<juce::Label> mouseLabel_;
    std::unique_ptr<juce::ComboBox> mouseBox_;
    std::unique_ptr<juce::ToggleButton> invertToggle_;
    std::unique_ptr<juce::Label> keyLabel_;
    std::unique_ptr<juce::ComboBox> keyBox_;
};

}  // namespace Veltra
