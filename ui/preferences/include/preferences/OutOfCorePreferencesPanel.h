// The "Out-of-core" page of the preferences dialog: whether image textures may live in page-locked host memory,
// how much RAM they may take and how much GPU memory must stay free, all on the local preferences node, with a
// picture of the system's RAM that a timer refreshes every three seconds. Nothing is stored before
// applySettings. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/NumericBoxListener.h"

namespace Veltra {

class GridLayout;
class MemUsageComponent;
class Node;
class NumericBox;
class TitleComponent;

class OutOfCorePreferencesPanel : public juce::Component,
                                  public juce::Timer,
                                  public juce::Button::Listener,
                                  public NumericBoxListener {
public:
    // The node is not owned; a missing one is replaced by the null node at every access. Loads the values.
    explicit OutOfCorePreferencesPanel(Node* settings);
    ~OutOfCorePreferencesPanel() override;

    void loadSettings();
    // Stores the three values and evaluates the node.
    void applySettings();
    // Hands the toggle and the RAM limit in whole GiB to the memory picture.
    void refreshMemoryDisplay();

    juce::ToggleButton& enableToggle() { return *enableToggle_; }
    NumericBox& ramLimitBox() { return *ramLimitBox_; }
    NumericBox& headRoomBox() { return *headRoomBox_; }
    MemUsageComponent& memoryDisplay() { return *memUsage_; }

    void resized() override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;
    void valueChanged(NumericBox& box) override;

private:
    Node& settings() const;

    Node* settings_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<TitleComponent> settingsTitle_;
    std::unique_ptr<TitleComponent> statisticsTitle_;
    std::unique_ptr<juce::Label> explanation_;
    std::unique_ptr<juce::ToggleButton> enableToggle_;
    std::unique_ptr<juce::Label> ramLimitLabel_;
    std::unique_ptr<juce::Label> headRoomLabel_;
    std::unique_ptr<NumericBox> headRoomBox_;
    std::unique_ptr<NumericBox> ramLimitBox_;
    std::unique_ptr<MemUsageComponent> memUsage_;
};

}  // namespace Veltra
