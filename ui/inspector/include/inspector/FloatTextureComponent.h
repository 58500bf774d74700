// The full editor of a grey texture node: one numeric box on its value, within the texture pin's limits or, for
// the node on its own, from 0 up with a drag range of 0 to 1.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"
#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"

namespace Veltra {

class NodePin;

class FloatTextureComponent : public ItemSubComponent, public NumericBoxListener {
public:
    explicit FloatTextureComponent(NodeItem* node);
    FloatTextureComponent(NodePin* pin, NodeItem* node);
    ~FloatTextureComponent() override;

    int getPreferredHeight() const override { return 16; }
    void refreshFromItem(const ChangeEvent& event, void* userValue) override;
    void resized() override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;

    NumericBox& valueBox() { return *valueBox_; }

private:
    std::unique_ptr<NumericBox> valueBox_;
};

}  // namespace Veltra
