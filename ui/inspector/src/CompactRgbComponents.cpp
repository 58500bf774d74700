// The compact float and int colour editors.
#include "inspector/CompactRgbComponents.h"

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"

namespace Veltra {

namespace {

// Two swatch editors for colours kept in A_VALUE, one for float and one for 8-bit integer
// components. Each converts the attribute to a ColorF for the swatch through its helper here, on
// construction and on node changes. A swatch change is converted back in colorChanged and written
// through applyEdit.
ColorF floatColour(const NodeItem& item) {
    const Vec3<float> v = readFloat3(item, A_VALUE);
    return ColorF::fromRgb(v.x, v.y, v.z);
}

ColorF intColour(const NodeItem& item) {
    const Vec3<int> v = readInt3(item, A_VALUE);
    // Integer components go through fromRgb8 and not fromRgb, since they are on the 8-bit scale.
    return ColorF::fromRgb8(v.x, v.y, v.z);
}

}  // namespace

CompactFloatRgbComponent::CompactFloatRgbComponent(NodeItem* node, const juce::String& name)
    : CompactValueComponent(node, name), swatch_(ColorSwatch::create(false)) {
    swatch_->setListener(this);
    swatch_->setColor(floatColour(target()));
    addAndMakeVisible(*swatch_);
}

CompactFloatRgbComponent::~CompactFloatRgbComponent() {
    // The swatch is released after observation ends, because onNodeItemChange dereferences it.
    stopObservingNode();
    swatch_.reset();
}

void CompactFloatRgbComponent::onNodeItemChange(const ChangeEvent&, void*) { swatch_->setColor(floatColour(target())); }

void CompactFloatRgbComponent::colorChanged(ColorSwatch& swatch) {
    const std::array<float, 3> c = swatch.color().rgb();
    // Changes from the same editor may merge, so that picking a colour need not leave an undo step
    // for every intermediate shade.
    applyEdit(item(), A_VALUE, mergedEdit(this),
              [c](NodeItem& target) { writeFloat3(target, A_VALUE, {c[0], c[1], c[2]}); });
}

CompactIntRgbComponent::CompactIntRgbComponent(NodeItem* node, const juce::String& name)
    : CompactValueComponent(node, name), swatch_(ColorSwatch::create(true)) {
    swatch_->setListener(this);
    swatch_->setColor(intColour(target()));
    addAndMakeVisible(*swatch_);
}

CompactIntRgbComponent::~CompactIntRgbComponent() {
    stopObservingNode();
    swatch_.reset();
}

void CompactIntRgbComponent::onNodeItemChange(const ChangeEvent&, void*) { swatch_->setColor(intColour(target())); }

void CompactIntRgbComponent::colorChanged(ColorSwatch& swatch) {
    const std::array<int, 4> c = swatch.color().toInt4();
    // All four components of toInt4 are stored, while intColour reads back three.
    applyEdit(item(), A_VALUE, mergedEdit(this),
              [c](NodeItem& target) { writeInt4(target, A_VALUE, {c[0], c[1], c[2], c[3]}); });
}

}  // namespace Veltra
