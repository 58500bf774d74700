// The full editor of image resolution value nodes: a preset menu of common resolutions by field of use, a
// width and a height box, and (when built with it) a "Lock aspect ratio" toggle. The node keeps the ratio while
// it is locked; the editor writes the node's size, preset and ratio, each change one undo step.
#pragma once

#include <map>
#include <memory>

#include "inspector/ItemSubComponent.h"
#include "inspector/ResolutionPresets.h"
#include "widgets/MultiComboBox.h"
#include "widgets/NumericBox.h"

namespace Veltra {

class ImageResolutionComponent : public ItemSubComponent,
                                 public juce::Button::Listener,
                                 public juce::ComboBox::Listener,
                                 public NumericBoxListener {
public:
    // The largest width or height a typed or dragged size may ask for.
    static constexpr int kLargestSide = 65536;

    ImageResolutionComponent(NodeItem* node, bool withLockToggle);
    ~ImageResolutionComponent() override;

    int getPreferredHeight() const override { return lockToggle != nullptr ? 54 : 35; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button* button) override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;

    const std::map<int, ResolutionPreset>& presetTable() const { return presets; }
    const juce::PopupMenu& menu() const { return presetMenu; }
    MultiComboBox& presetComboBox() const { return *presetBox; }
    NumericBox& widthNumericBox() const { return *widthBox; }
    NumericBox& heightNumericBox() const { return *heightBox; }
    juce::ToggleButton* lockAspectToggle() const { return lockToggle.get(); }

private:
    void buildPresetMenu();
    void loadWidgets();

    std::map<int, ResolutionPreset> presets;
    juce::PopupMenu presetMenu;
    std::unique_ptr<juce::Label> presetLabel, sizeLabel, crossLabel;
    std::unique_ptr<MultiComboBox> presetBox;
    std::unique_ptr<NumericBox> widthBox, heightBox;
    std::unique_ptr<juce::ToggleButton> lockToggle;
};

}  // namespace Veltra
