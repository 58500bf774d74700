// The component inside the inspector's viewport: it follows the selection and holds the root row of the item
// or pin it shows. Its height is the root row's.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeItem;
class NodePin;
class NodeStackItemComponent;

class NodeStackContainerComponent : public juce::Component, public MessageThreadSelectionObserver {
public:
    // Entries above this count open the root row's children only where their items remember being open.
    static constexpr size_t kAutoExpandEntryLimit = 100;

    // Observes the selection and shows what is selected now.
    NodeStackContainerComponent();
    ~NodeStackContainerComponent() override;

    void selectionChanged(bool activate) override;
    void showItem(NodeItem* item, NodePin* pin);
    // Shows the same item and pin again, from new rows.
    void rebuild();
    void resized() override;

    NodeItem* shownItem() const { return shownItem_; }
    NodePin* shownPin() const { return shownPin_; }
    NodeStackItemComponent* rootRow() const { return rootRow_.get(); }

private:
    void clear();

    NodeItem* shownItem_ = nullptr;
    NodePin* shownPin_ = nullptr;
    std::unique_ptr<NodeStackItemComponent> rootRow_;
};

}  // namespace Veltra
