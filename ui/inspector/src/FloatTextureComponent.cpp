// The grey texture node's editor.
#include "inspector/FloatTextureComponent.h"

#include <limits>

#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

// Edits a single float in A_VALUE through one numeric box. The constructor takes the box's range
// from the pin's texture description, valueChanged writes to the item as an undoable edit, and
// refreshFromItem copies the item's value back into the box.
FloatTextureComponent::FloatTextureComponent(NodeItem* node) : FloatTextureComponent(nullptr, node) {}

FloatTextureComponent::FloatTextureComponent(NodePin* pin, NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    valueBox_ = std::make_unique<NumericBox>(0.001);
    // A missing pin and a pin without a texture description are treated alike: values from 0 to
    // the largest float, with a slider from 0 to 1.
    const TexturePinInfo* info = pin != nullptr ? pin->info().textureInfo : nullptr;
    if (info != nullptr)
        valueBox_->setLimits(info->minValue, info->maxValue, info->sliderMinValue, info->sliderMaxValue);
    else
        valueBox_->setLimits(0.0, static_cast<double>(std::numeric_limits<float>::max()), 0.0, 1.0);
    valueBox_->setValue(target().getAttributeValue<float>(A_VALUE), false);
    // Registered after the first value is set, so filling the box does not count as an edit.
    valueBox_->addListener(this);
    addAndMakeVisible(*valueBox_);
}

FloatTextureComponent::~FloatTextureComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void FloatTextureComponent::refreshFromItem(const ChangeEvent&, void*) {
    valueBox_->setValue(target().getAttributeValue<float>(A_VALUE), false);
}

void FloatTextureComponent::resized() { valueBox_->setBounds(43, 0, getWidth() - 43, 16); }

void FloatTextureComponent::valueChanged(NumericBox& box) {
    const float value = static_cast<float>(box.getValue());
    applyEdit(item(), A_VALUE, boxEdit(this, box), [value](NodeItem& target) { target.setAttributeValue(A_VALUE, value); });
}

// Ends the merging of box edits, which keeps separate drags as separate undo steps.
void FloatTextureComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
