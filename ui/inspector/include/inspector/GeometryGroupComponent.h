// The full editor of a geometry group node: buttons that add a geometry input at the end and remove the last.
#pragma once

#include <memory>

#include "inspector/ItemSubComponent.h"

namespace Veltra {

class GeometryGroupComponent : public ItemSubComponent, public juce::Button::Listener {
public:
    explicit GeometryGroupComponent(NodeItem* node);
    ~GeometryGroupComponent() override;

    int getPreferredHeight() const override { return 16; }
    void refreshFromItem(const ChangeEvent&, void*) override {}
    void buttonClicked(juce::Button* button) override;

    juce::TextButton& addButton() { return *addButton_; }
    juce::TextButton& removeButton() { return *removeButton_; }

private:
    std::unique_ptr<juce::TextButton> addButton_, removeButton_;
};

}  // namespace Veltra
