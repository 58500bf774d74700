// The float value node's editor: locked scaling, per-component clamping and merged undo steps.
#include "inspector/FloatComponent.h"

#include <algorithm>

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// Edits a value of up to three floats through numeric boxes, with an optional aspect lock and
// colour swatch. Both constructors settle the display options and then build the controls. Input
// from a box or the swatch is clamped per component and written to A_VALUE as a mergeable edit,
// and refreshFromItem brings the item's value back into the controls.
const FloatPinInfo& orEmpty(const FloatPinInfo* info) {
    static const FloatPinInfo empty;
    return info != nullptr ? *info : empty;
}

}  // namespace

FloatComponent::FloatComponent(const FloatPinInfo* infoArgument, NodeItem* node) : ValueComponent(nullptr, node) {
    const FloatPinInfo& info = orEmpty(infoArgument);
    logOption = info.allowLog;
    logScale = info.defaultLog;
    percentDisplay = info.percentDisplay;
    aspectLockOption = info.aspectLock;
    buildControls(info, readFloat3(target(), A_VALUE));
}

FloatComponent::FloatComponent(NodePin* pinArgument, NodeItem* node) : ValueComponent(pinArgument, node) {
    NodePin& p = orNull(pinArgument);
    const FloatPinInfo& info = orEmpty(p.info().floatInfo);
    logOption = info.allowLog;
    // Scale and percent display come from the pin's own state here, not from the description's
    // defaults as in the other constructor.
    logScale = p.logarithmic();
    percentDisplay = p.percentage();
    aspectLockOption = info.aspectLock;
    buildControls(info, p.getFloat3());
}

// Limits each component on its own. With a range of 0 to 1, (-0.5, 0.4, 1.7) becomes (0, 0.4, 1).
Vec3<float> FloatComponent::clamped(Vec3<float> v) const {
    for (int j = 0; j < 3; ++j) {
        const FloatPinComponent& c = floatLimits->components[j];
        float& x = component(v, j);
        x = x < c.minValue ? c.minValue : std::min(x, c.maxValue);
    }
    return v;
}

void FloatComponent::valueChanged(NumericBox& box) {
    Vec3<float> v = readFloat3(target(), A_VALUE);
    if (lockButton != nullptr && lockButton->getToggleState()) {
        const auto found = std::find(boxes.begin(), boxes.end(), &box);
        if (found != boxes.end()) {
            const int i = static_cast<int>(found - boxes.begin());
            const float oldValue = component(v, i);
            const float newValue = static_cast<float>(box.getValue());
            if (oldValue != 0.0f) {
                // The whole vector is scaled by the edited box's ratio: with (2, 4, 6), changing
                // the first box to 3 gives the factor 1.5 and (3, 6, 9). The clamp below works per
                // component, so an upper limit of 8 would turn this into (3, 6, 8).
                v = v * (newValue / oldValue);
            } else {
                // Zero has no ratio to scale by, so only this component changes and the lock is
                // released.
                component(v, i) = newValue;
                lockButton->setToggleState(false, juce::dontSendNotification);
            }
        }
    } else {
        // Components without a box keep the value read from the item.
        for (size_t i = 0; i < boxes.size(); ++i)
            component(v, static_cast<int>(i)) = static_cast<float>(boxes[i]->getValue());
    }
    v = clamped(v);
    applyEdit(item(), A_VALUE, boxEdit(this, box), [v](NodeItem& target) { writeFloat3(target, A_VALUE, v); });
    if (colorSwatch != nullptr) {
        // Read back from the item, so the swatch shows what was stored.
        const Vec3<float> c = readFloat3(target(), A_VALUE);
        colorSwatch->setColor(ColorF::fromRgb(c.x, c.y, c.z));
    }
}

void FloatComponent::colorChanged(ColorSwatch& swatch) {
    const std::array<float, 3> rgb = swatch.color().rgb();
    // Picked colours keep to the description's limits like typed ones.
    const Vec3<float> v = clamped({rgb[0], rgb[1], rgb[2]});
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setValue(component(v, static_cast<int>(i)), false);
    applyEdit(item(), A_VALUE, mergedEdit(&swatch), [v](NodeItem& target) { writeFloat3(target, A_VALUE, v); });
}

void FloatComponent::refreshFromItem(const ChangeEvent&, void*) {
    // Only the displayed value is clamped; the item is not written during a refresh.
    const Vec3<float> v = clamped(readFloat3(target(), A_VALUE));
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setValue(component(v, static_cast<int>(i)), false);
    if (colorSwatch != nullptr) colorSwatch->setColor(ColorF::fromRgb(v.x, v.y, v.z));
}

}  // namespace Veltra
