// The int value node's editor: truncation, clamping and the write in the form of the component count.
#include "inspector/IntComponent.h"

#include <algorithm>
#include <cmath>

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// The empty description is a static, so the returned reference stays valid after the call and a
// null description needs no special case in the constructors.
const IntPinInfo& orEmpty(const IntPinInfo* info) {
    static const IntPinInfo empty;
    return info != nullptr ? *info : empty;
}

// The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2. The clamp precedes the cast
// because converting a double outside the int range is undefined; 3e9 becomes 2147483647.
int truncated(double value) {
    const double t = std::trunc(value);
    return static_cast<int>(std::clamp(t, -2147483648.0, 2147483647.0));
}

}  // namespace

// Without a pin, the log setting starts from the description's default and the value comes from
// the item's A_VALUE. The other constructor takes both from the pin.
IntComponent::IntComponent(const IntPinInfo* infoArgument, NodeItem* node) : ValueComponent(nullptr, node) {
    const IntPinInfo& info = orEmpty(infoArgument);
    logOption = info.allowLog;
    logScale = info.defaultLog;
    buildControls(info, readInt3(target(), A_VALUE));
}

IntComponent::IntComponent(NodePin* pinArgument, NodeItem* node) : ValueComponent(pinArgument, node) {
    // orNull gives an object to read from even for a null pin, so the lines below need no test.
    NodePin& p = orNull(pinArgument);
    const IntPinInfo& info = orEmpty(p.info().intInfo);
    logOption = info.allowLog;
    logScale = p.logarithmic();
    buildControls(info, p.getInt3());
}

// Limits all three components, boxed or not. With limits 0 and 255, 300 becomes 255 and -5 becomes
// 0. Unlike std::clamp, the expression stays defined when minValue exceeds maxValue; minValue is
// tested first.
Vec3<int> IntComponent::clamped(Vec3<int> v) const {
    for (int j = 0; j < 3; ++j) {
        const IntPinComponent& c = intLimits->components[j];
        int& x = component(v, j);
        x = x < c.minValue ? c.minValue : std::min(x, c.maxValue);
    }
    return v;
}

// The number of boxes decides the stored form: three or more write an int3, two an int2, otherwise
// a single int32.
void IntComponent::write(Vec3<int> v, const UndoGrouping& grouping) {
    const size_t n = boxes.size();
    applyEdit(item(), A_VALUE, grouping, [v, n](NodeItem& target) {
        if (n >= 3)
            writeInt3(target, A_VALUE, v);
        else if (n == 2)
            writeInt2(target, A_VALUE, {v.x, v.y});
        else
            target.setAttributeValue(A_VALUE, static_cast<int32_t>(v.x));
    });
    if (colorSwatch != nullptr) {
        // The swatch takes its colour from the value read back after the edit, so it shows what
        // the item holds.
        const Vec3<int> c = readInt3(target(), A_VALUE);
        colorSwatch->setColor(ColorF::fromRgb8(c.x, c.y, c.z));
    }
}

void IntComponent::valueChanged(NumericBox& box) {
    // Components without a box keep the value read from the item.
    Vec3<int> v = readInt3(target(), A_VALUE);
    for (size_t i = 0; i < boxes.size(); ++i) component(v, static_cast<int>(i)) = truncated(boxes[i]->getValue());
    // Limits only the components that have a box, where clamped() would treat all three.
    for (size_t i = 0; i < boxes.size(); ++i) {
        const IntPinComponent& c = intLimits->components[i];
        int& x = component(v, static_cast<int>(i));
        x = x < c.minValue ? c.minValue : std::min(x, c.maxValue);
    }
    write(v, boxEdit(this, box));
}

void IntComponent::colorChanged(ColorSwatch& swatch) {
    // The fourth number of the colour is not used; the value has three components.
    const std::array<int, 4> c = swatch.color().toInt4();
    // Picked colours keep to the description's limits like typed ones.
    const Vec3<int> v = clamped({c[0], c[1], c[2]});
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setValue(component(v, static_cast<int>(i)), false);
    applyEdit(item(), A_VALUE, mergedEdit(&swatch), [v](NodeItem& target) { writeInt3(target, A_VALUE, v); });
}

// Clamping affects only what is shown. The stored value is not written back, so a refresh makes no
// edit.
void IntComponent::refreshFromItem(const ChangeEvent&, void*) {
    const Vec3<int> v = clamped(readInt3(target(), A_VALUE));
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setValue(component(v, static_cast<int>(i)), false);
    if (colorSwatch != nullptr) colorSwatch->setColor(ColorF::fromRgb8(v.x, v.y, v.z));
}

}  // namespace Veltra
