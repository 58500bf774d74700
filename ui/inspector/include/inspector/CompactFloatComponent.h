// The compact editor of a one-component float, int or texture value node: one numeric box. Typed entries and
// step clicks within a second, and a whole drag, make one undo step.
#pragma once

#include <memory>

#include "inspector/CompactValueComponent.h"
#include "widgets/NumericBox.h"

namespace Veltra {

struct FloatPinInfo;
struct IntPinInfo;
struct TexturePinInfo;

class CompactFloatComponent : public CompactValueComponent, public NumericBoxListener {
public:
    CompactFloatComponent(NodeItem* node, const juce::String& name, const FloatPinInfo* info, bool logOn,
                          bool percent);
    CompactFloatComponent(NodeItem* node, const juce::String& name, const IntPinInfo* info, bool logOn,
                          bool percent);
    // Without limits: (0, 3.4028234663852886e38) with the soft range (0, 1).
    CompactFloatComponent(NodeItem* node, const juce::String& name, const TexturePinInfo* limits);
    ~CompactFloatComponent() override;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;

    NumericBox& box() { return *box_; }

private:
    CompactFloatComponent(NodeItem* node, const juce::String& name, double step);
    void finish();

    std::unique_ptr<NumericBox> box_;
};

}  // namespace Veltra
