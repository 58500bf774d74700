// The full editor of a float value node: one to three numeric boxes, a swatch for colours and the aspect lock,
// in the pin form (limits and display state from the pin) or the node form (the merged description).
#pragma once

#include "inspector/ValueComponent.h"

namespace Veltra {

class FloatComponent : public ValueComponent {
public:
    FloatComponent(const FloatPinInfo* info, NodeItem* node);
    FloatComponent(NodePin* pin, NodeItem* node);

    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void colorChanged(ColorSwatch& swatch) override;
    void valueChanged(NumericBox& box) override;

private:
    Vec3<float> clamped(Vec3<float> v) const;
};

}  // namespace Veltra
