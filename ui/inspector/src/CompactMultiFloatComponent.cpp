// The compact multi-number editor: sharing the width, the aspect lock and finite writes.
#include "inspector/CompactMultiFloatComponent.h"

#include <algorithm>
#include <cmath>

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"

namespace Veltra {

namespace {

// Edits up to three numbers of a node's A_VALUE in boxes that share the width right of the label.
// Both public constructors turn their pin information into Limits and hand them to build, which
// creates the boxes. A change in one box goes through valueChanged, which can scale the other
// components when the pin's aspect lock is on, then limits the result and writes the whole vector.
// When the row is too narrow, a hint label replaces the boxes.
constexpr int kMinBoxWidth = 40;
constexpr int kGap = 3;

}  // namespace

CompactMultiFloatComponent::CompactMultiFloatComponent(NodeItem* node, const juce::String& name, NodePin* pin)
    : CompactValueComponent(node, name), enlarge_("", "(enlarge to view)"), pin_(pin) {}

CompactMultiFloatComponent::CompactMultiFloatComponent(NodeItem* node, const juce::String& name,
                                                       const FloatPinInfo* info, NodePin* pin, bool logOn)
    : CompactMultiFloatComponent(node, name, pin) {
    static const FloatPinInfo empty;
    const FloatPinInfo& i = info != nullptr ? *info : empty;
    Limits limits[3];
    // The limits array, the boxes and the vector hold three components, so a larger dimCount is
    // cut to 3.
    const int count = std::min<int>(i.dimCount, 3);
    for (int c = 0; c < count; ++c)
        limits[c] = {i.components[c].minValue, i.components[c].maxValue, i.components[c].step};
    build(count, limits, readFloat3(target(), A_VALUE), logOn);
}

CompactMultiFloatComponent::CompactMultiFloatComponent(NodeItem* node, const juce::String& name,
                                                       const IntPinInfo* info, NodePin* pin, bool logOn)
    : CompactMultiFloatComponent(node, name, pin) {
    static const IntPinInfo empty;
    const IntPinInfo& i = info != nullptr ? *info : empty;
    Limits limits[3];
    const int count = std::min<int>(i.dimCount, 3);
    for (int c = 0; c < count; ++c)
        limits[c] = {static_cast<double>(i.components[c].minValue), static_cast<double>(i.components[c].maxValue),
                     static_cast<double>(i.components[c].step)};
    const Vec3<int> v = readInt3(target(), A_VALUE);
    build(count, limits, {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}, logOn);
}

void CompactMultiFloatComponent::build(int count, const Limits* limits, Vec3<float> initial, bool logOn) {
    for (int i = 0; i < count; ++i) {
        limits_[static_cast<size_t>(i)] = limits[i];
        auto box = std::make_unique<NumericBox>(limits[i].step);
        // The value gets the component's own limits, while the slider range is left open.
        box->setLimits(limits[i].minValue, limits[i].maxValue, -NumericBox::kNoLimit, NumericBox::kNoLimit);
        if (logOn) box->setLogarithmic(true, true);
        box->addListener(this);
        box->setValue(component(initial, i), false);
        box->setDraggable(true, false);
        addAndMakeVisible(*box);
        boxes_[static_cast<size_t>(i)] = std::move(box);
    }
    // Added after the boxes, so the first box stays child 1, the one the base's resized places.
    addAndMakeVisible(enlarge_);
}

CompactMultiFloatComponent::~CompactMultiFloatComponent() {
    stopObservingNode();
    for (auto& box : boxes_) box.reset();
}

void CompactMultiFloatComponent::resized() {
    CompactValueComponent::resized();
    const int width = getWidth();
    int left = labelAreaWidth(width);
    int rest = width - left;
    // Two boxes are assumed unless the third exists, so the space needed is 83 or 126 pixels.
    const int n = boxes_[2] != nullptr ? 3 : 2;
    // For three boxes this is 43 * 3 - 3 = 126, as the last box needs no gap after it. A row 200
    // wide has a label area of 80 and 120 left, so it shows the hint.
    if (rest < (kMinBoxWidth + kGap) * n - kGap) {
        for (auto& box : boxes_)
            if (box != nullptr) box->setVisible(false);
        enlarge_.setVisible(true);
        enlarge_.setBounds(left, 0, std::max(0, rest), getHeight());
        return;
    }
    int k = n;
    for (auto& box : boxes_) {
        if (box == nullptr) continue;
        // Splits what is left among the k boxes still to place, so rounding pixels move on to the
        // later ones. With 151 pixels and three boxes the widths are 48, 48 and 49, and two gaps
        // of 3 make up the rest.
        const int boxWidth = std::min(rest, (rest + kGap - kGap * k) / k);
        box->setVisible(true);
        box->setBounds(left, 0, boxWidth, getHeight());
        left += boxWidth + kGap;
        rest = std::max(0, rest - boxWidth - kGap);
        --k;
    }
    enlarge_.setVisible(false);
}

void CompactMultiFloatComponent::onNodeItemChange(const ChangeEvent&, void*) {
    const Vec3<float> v = readFloat3(target(), A_VALUE);
    for (int i = 0; i < 3; ++i)
        if (boxes_[static_cast<size_t>(i)] != nullptr) boxes_[static_cast<size_t>(i)]->setValue(component(v, i), false);
}

void CompactMultiFloatComponent::valueChanged(NumericBox& box) {
    // Finds which component the box stands for; a box that is not one of ours is ignored.
    int j = -1;
    for (int i = 0; i < 3; ++i)
        if (boxes_[static_cast<size_t>(i)].get() == &box) j = i;
    if (j < 0) return;
    const bool locked = pin_ != nullptr && pin_->aspectLockState() == 1;
    Vec3<float> v = readFloat3(target(), A_VALUE);
    const float x = static_cast<float>(box.getValue());
    // Scaling divides by the old component, so it must not be 0.
    if (locked && component(v, j) != 0.0f) {
        // With (2, 4, 6) and the first box set to 3, the ratio is 1.5 and the result is (3, 6, 9).
        v = v * (x / component(v, j));
        // A new value of 0 turns the whole vector to 0, which leaves no ratio for a later edit, so
        // the lock goes off.
        if (x == 0.0f) pin_->setAspectLockState(0);
    } else {
        // Without a ratio to keep (the component is 0), the component alone changes and the lock goes off.
        component(v, j) = x;
        if (locked) pin_->setAspectLockState(0);
    }
    // Scaled components stay finite and within their limits.
    for (int i = 0; i < boxCount(); ++i) {
        const Limits& l = limits_[static_cast<size_t>(i)];
        float& c = component(v, i);
        // Must come before the clamp, because NaN fails the comparisons in std::clamp and would
        // pass through it. NaN becomes the minimum and positive infinity the maximum.
        if (!std::isfinite(c)) c = c > 0.0f ? static_cast<float>(l.maxValue) : static_cast<float>(l.minValue);
        // Clamping follows the scaling and can bend the ratio: (3, 6, 9) with a maximum of 8
        // becomes (3, 6, 8).
        c = std::clamp(c, static_cast<float>(l.minValue), static_cast<float>(l.maxValue));
    }
    applyEdit(item(), A_VALUE, boxEdit(this, box), [v](NodeItem& target) { writeFloat3(target, A_VALUE, v); });
}

void CompactMultiFloatComponent::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
