// The compact one-number editor.
#include "inspector/CompactFloatComponent.h"

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

// Edits a node's A_VALUE as one float in a numeric box. The public constructors differ in where
// step and limits come from: each delegates here to create the box, configures it, then calls
// finish to connect it and load the value. Afterwards onNodeItemChange brings node changes to the
// box, and valueChanged writes box changes to the node.
CompactFloatComponent::CompactFloatComponent(NodeItem* node, const juce::String& name, double step)
    : CompactValueComponent(node, name), box_(std::make_unique<NumericBox>(step)) {}

CompactFloatComponent::CompactFloatComponent(NodeItem* node, const juce::String& name, const FloatPinInfo* info,
                                             bool logOn, bool percent)
    : CompactFloatComponent(node, name, info != nullptr ? info->components[0].step : 0.001) {
    // A null info leaves the box without limits set here, and with the default step of 0.001.
    if (info != nullptr) {
        const FloatPinComponent& c = info->components[0];
        box_->setLimits(c.minValue, c.maxValue, c.sliderMinValue, c.sliderMaxValue);
        box_->setLogarithmic(logOn, info->allowLog);
    }
    box_->setPercentDisplay(percent);
    finish();
}

CompactFloatComponent::CompactFloatComponent(NodeItem* node, const juce::String& name, const IntPinInfo* info,
                                             bool logOn, bool percent)
    : CompactFloatComponent(node, name, info != nullptr ? static_cast<double>(info->components[0].step) : 1.0) {
    // Integer information supplies just the step and limits; the value itself is still read and
    // written as a float.
    if (info != nullptr) {
        const IntPinComponent& c = info->components[0];
        box_->setLimits(c.minValue, c.maxValue, c.sliderMinValue, c.sliderMaxValue);
        box_->setLogarithmic(logOn, info->allowLog);
    }
    box_->setPercentDisplay(percent);
    finish();
}

CompactFloatComponent::CompactFloatComponent(NodeItem* node, const juce::String& name, const TexturePinInfo* limits)
    : CompactFloatComponent(node, name, 0.001) {
    if (limits != nullptr)
        box_->setLimits(limits->minValue, limits->maxValue, limits->sliderMinValue, limits->sliderMaxValue);
    else
        box_->setLimits(0.0, NumericBox::kNoLimit, 0.0, 1.0);
    finish();
}

// Must run after the limits are set, so that the first value is loaded into a fully configured
// box.
void CompactFloatComponent::finish() {
    box_->addListener(this);
    box_->setValue(target().getAttributeValue<float>(A_VALUE), false);
    addAndMakeVisible(*box_);
}

CompactFloatComponent::~CompactFloatComponent() {
    // Stops node changes before the box they would be written to is destroyed.
    stopObservingNode();
    box_.reset();
}

void CompactFloatComponent::onNodeItemChange(const ChangeEvent&, void*) {
    box_->setValue(target().getAttributeValue<float>(A_VALUE), false);
}

void CompactFloatComponent::valueChanged(NumericBox& box) {
    if (&box != box_.get()) return;
    const float value = static_cast<float>(box.getValue());
    applyEdit(item(), A_VALUE, boxEdit(this, box), [value](NodeItem& target) { target.setAttributeValue(A_VALUE, value); });
}

// Closes the merge group of this drag, so the next drag becomes an undo step of its own.
void CompactFloatComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
