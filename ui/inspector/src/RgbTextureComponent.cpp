// The colour texture node's editor.
#include "inspector/RgbTextureComponent.h"

#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/NodeItem.h"

namespace Veltra {

// Edits one three-part colour attribute through two views of it, a swatch and a column of R, G and
// B boxes. A change in either view is copied to the other and written to the item as a whole
// colour, and a change from outside comes back through a refresh that reloads both. Successive
// edits can merge into one undo step until a box drag ends.
RgbTextureComponent::RgbTextureComponent(NodeItem* node) : ItemSubComponent(node) {
    setOpaque(false);
    const Vec3<float> value = readFloat3(target(), A_VALUE);
    colorSwatch_ = ColorSwatch::create(false);
    colorSwatch_->setColor(ColorF::fromRgb(value.x, value.y, value.z));
    colorSwatch_->setBounds(0, 0, 43, 54);
    // Listens only once the starting colour is set, so filling in the swatch is not taken for an
    // edit.
    colorSwatch_->setListener(this);
    addAndMakeVisible(*colorSwatch_);
    const char* const names[3] = {"R", "G", "B"};
    for (size_t i = 0; i < 3; ++i) {
        auto label = std::make_unique<juce::Label>(juce::String(), names[i]);
        label->setJustificationType(juce::Justification::centredLeft);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
        channelLabels_[i] = std::move(label);
        auto box = std::make_unique<NumericBox>(0.001);
        // Each channel is confined to 0 to 1, for typing and for dragging alike.
        box->setLimits(0.0, 1.0, 0.0, 1.0);
        box->setValue(component(value, static_cast<int>(i)), false);
        box->addListener(this);
        addAndMakeVisible(*box);
        channelBoxes_[i] = std::move(box);
    }
}

RgbTextureComponent::~RgbTextureComponent() {
    // The change manager may already be gone, so it is tested before observation is ended.
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    colorSwatch_->setListener(nullptr);
}

void RgbTextureComponent::show(Vec3<float> value) {
    for (size_t i = 0; i < 3; ++i) channelBoxes_[i]->setValue(component(value, static_cast<int>(i)), false);
    colorSwatch_->setColor(ColorF::fromRgb(value.x, value.y, value.z));
}

void RgbTextureComponent::refreshFromItem(const ChangeEvent&, void*) { show(readFloat3(target(), A_VALUE)); }

void RgbTextureComponent::resized() {
    for (size_t i = 0; i < 3; ++i) {
        // Rows are 16 high with gaps of 3, at y 0, 19 and 38. The last one ends at 54, level with
        // the bottom of the swatch.
        const int y = 19 * static_cast<int>(i);
        channelLabels_[i]->setBounds(49, y, 16, 16);
        channelBoxes_[i]->setBounds(68, y, getWidth() - 68, 16);
    }
}

void RgbTextureComponent::valueChanged(NumericBox& box) {
    Vec3<float> value;
    // Gathers all three boxes, not just the one that changed, because the attribute is written as
    // one vector.
    for (size_t i = 0; i < 3; ++i) component(value, static_cast<int>(i)) = static_cast<float>(channelBoxes_[i]->getValue());
    colorSwatch_->setColor(ColorF::fromRgb(value.x, value.y, value.z));
    applyEdit(item(), A_VALUE, boxEdit(this, box), [value](NodeItem& target) { writeFloat3(target, A_VALUE, value); });
}

void RgbTextureComponent::dragEnded(NumericBox&) { endEditMerging(); }

void RgbTextureComponent::colorChanged(ColorSwatch& swatch) {
    const std::array<float, 3> rgb = swatch.color().rgb();
    const Vec3<float> value{rgb[0], rgb[1], rgb[2]};
    for (size_t i = 0; i < 3; ++i) channelBoxes_[i]->setValue(component(value, static_cast<int>(i)), false);
    // The swatch is the merge key here, so its edits are grouped apart from those made in the
    // boxes.
    applyEdit(item(), A_VALUE, mergedEdit(&swatch), [value](NodeItem& target) { writeFloat3(target, A_VALUE, value); });
}

}  // namespace Veltra
