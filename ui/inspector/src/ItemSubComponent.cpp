// The full value editors' base: observing the item, the row's operations and the null item fallback.
#include "inspector/ItemSubComponent.h"

#include "services/AppServices.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// Registers for value changes, which arrive through onNodeItemChange. Clicks on the bare area fall
// through to the component behind, while child controls still receive theirs.
ItemSubComponent::ItemSubComponent(NodeItem* item) : item_(item) {
    if (ChangeManager* changes = AppServices::changeManager())
        changes->observeItem(item_, this, ITEM_VALUE_CHANGED, nullptr);
    setInterceptsMouseClicks(false, true);
}

ItemSubComponent::~ItemSubComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void ItemSubComponent::setWidth(int width) {
    const int height = getPreferredHeight();
    setSize(width, height);
}

void ItemSubComponent::onNodeItemChange(const ChangeEvent& event, void* userValue) {
    refreshFromItem(event, userValue);
}

// Gives derived editors an item to read even when item_ is null.
NodeItem& ItemSubComponent::target() const { return orNull(item_); }

// Builds the event by hand, so the first fill takes the same path as later changes. Derived
// constructors call it once their controls exist.
void ItemSubComponent::refreshNow() {
    const ChangeEvent event{ITEM_VALUE_CHANGED, nullptr, item_, nullptr};
    refreshFromItem(event, nullptr);
}

}  // namespace Veltra
