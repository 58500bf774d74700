// The full editor of transform value nodes: the rotation order (three dimensions only), and rows for rotation,
// scale and translation with a "Lock aspect ratio" button on the scale. In the pin form the lock state lives
// in the pin and survives the inspector's rebuilds.
#pragma once

#include <memory>
#include <vector>

#include "inspector/ItemSubComponent.h"
#include "inspector/TransformGroups.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

class NodePin;

class TransformComponent : public ItemSubComponent, public juce::ComboBox::Listener {
public:
    // The node feeds the pin of an ordinary node: the pin's description, and the pin keeps the lock state.
    TransformComponent(NodePin* pin, NodeItem* node);
    // Otherwise: the node's merged description, no pin.
    TransformComponent(const TransformPinInfo* info, NodeItem* node);
    ~TransformComponent() override;

    void resized() override;
    int getPreferredHeight() const override;
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // Stores the lock button's state in the pin, when the editor has one.
    void storeLockState(bool locked);

    juce::ComboBox* rotationOrderComboBox() const { return rotationOrderBox.get(); }
    SliderGroup& rotationGroup() const { return *rotation; }
    SliderGroup& scaleGroup() const { return *scale; }
    LabelGroup& translationGroup() const { return *translation; }
    // The box of the row with the caption ("R.X" ... "T.Z"); null when there is none.
    NumericBox* boxOf(const juce::String& caption) const;

private:
    void build();
    bool initialLockState() const;

    TransformPinInfo info;
    NodePin* pin;
    std::unique_ptr<juce::Label> rotationOrderLabel;
    std::unique_ptr<juce::ComboBox> rotationOrderBox;
    std::unique_ptr<SliderGroup> rotation;
    std::unique_ptr<SliderGroup> scale;
    std::unique_ptr<LabelGroup> translation;
    std::vector<TransformGroup*> groups;
};

}  // namespace Veltra
