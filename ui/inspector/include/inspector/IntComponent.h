// The full editor of an int value node: one to three numeric boxes and a linear swatch for colours, in the
// pin form or the node form. Typed and dragged values are truncated and clamped to the description's limits.
#pragma once

#include "inspector/EditTransaction.h"
#include "inspector/ValueComponent.h"

namespace Veltra {

class IntComponent : public ValueComponent {
public:
    IntComponent(const IntPinInfo* info, NodeItem* node);
    IntComponent(NodePin* pin, NodeItem* node);

    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void colorChanged(ColorSwatch& swatch) override;
    void valueChanged(NumericBox& box) override;

private:
    Vec3<int> clamped(Vec3<int> v) const;
    void write(Vec3<int> v, const UndoGrouping& grouping);
};

}  // namespace Veltra
