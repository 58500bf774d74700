// The compact editor of a two- or three-component float or int value node: a box per component sharing the
// width, or "(enlarge to view)" when they would be narrower than 40 pixels. The pin's aspect lock scales every
// component with the edited one.
#pragma once

#include <array>
#include <memory>

#include "foundation/VectorTypes.h"
#include "inspector/CompactValueComponent.h"
#include "widgets/NumericBox.h"

namespace Veltra {

class NodePin;
struct FloatPinInfo;
struct IntPinInfo;

class CompactMultiFloatComponent : public CompactValueComponent, public NumericBoxListener {
public:
    CompactMultiFloatComponent(NodeItem* node, const juce::String& name, const FloatPinInfo* info, NodePin* pin,
                               bool logOn);
    CompactMultiFloatComponent(NodeItem* node, const juce::String& name, const IntPinInfo* info, NodePin* pin,
                               bool logOn);
    ~CompactMultiFloatComponent() override;

    void resized() override;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;

    int boxCount() const { return boxes_[2] != nullptr ? 3 : boxes_[1] != nullptr ? 2 : boxes_[0] != nullptr ? 1 : 0; }
    NumericBox* box(int i) { return boxes_[static_cast<size_t>(i)].get(); }
    juce::Label& enlargeLabel() { return enlarge_; }

private:
    struct Limits {
        double minValue, maxValue, step;
    };
    CompactMultiFloatComponent(NodeItem* node, const juce::String& name, NodePin* pin);
    void build(int count, const Limits* limits, Vec3<float> initial, bool logOn);

    std::array<std::unique_ptr<NumericBox>, 3> boxes_;
    std::array<Limits, 3> limits_{};
    juce::Label enlarge_;
    NodePin* pin_;
};

}  // namespace Veltra
