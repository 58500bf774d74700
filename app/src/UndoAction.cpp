// The undo action records: their construction from the model state they capture, and pin identities.
#include "app/UndoAction.h"

#include "app/ApplicationUndoHistory.h"
#include "nodes/Node.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"

namespace Veltra {

PinIdentity getPinIdentity(const NodePin& pin) {
    // A dynamic pin is identified by its name with id 0, a static pin by its id with an empty
    // name. findPin() takes a zero id as the sign to search by name, so the two forms must not be
    // mixed.
    if (pin.isDynamic()) return {0, pin.name() != nullptr ? pin.name() : ""};
    return {static_cast<uint32_t>(pin.id()), ""};
}

RefPtr<UndoAction> UndoAction::createMarker(bool groupStart) {
    // Item id 0 makes applyAction() skip the item lookup, and no case there handles this kind, so
    // replaying a leftover marker changes nothing.
    RefPtr<UndoAction> marker = makeRef<UndoAction>(UNDO_GROUP_MARKER, 0);
    marker->groupStart = groupStart;
    return marker;
}

std::string UndoAction::itemName() const {
    const ApplicationUndoHistory* history = ApplicationUndoHistory::current();
    return history != nullptr ? history->itemName(itemId) : std::string();
}

AttributeUndoAction::AttributeUndoAction(NodeItem& item, AttributeId id)
    : UndoAction(UNDO_ATTRIBUTE, item.id()), attribute(item.attributes().attribute(id)) {}

FloatUndoAction::FloatUndoAction(int32_t kind, const NodeItem& item) : UndoAction(kind, item.id()) {}

ConnectionUndoAction::ConnectionUndoAction(const NodePin& pin)
    : UndoAction(UNDO_CONNECTION, pin.node().id()), pin(getPinIdentity(pin)) {}

}  // namespace Veltra
