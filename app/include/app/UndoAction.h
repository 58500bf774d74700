// The records of the undo history: one action per recorded change, each naming the item it concerns by id.
// The actions are plain data; what they mean when replayed is the undo history's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;
class NodePin;

enum UndoActionKind : int32_t {
    UNDO_GROUP_MARKER = 0,
    UNDO_ATTRIBUTE = 1,
    UNDO_EVALUATE = 2,
    UNDO_DELETED_ITEM = 3,
    UNDO_CREATED_ITEM = 4,
    UNDO_POSITION = 5,
    UNDO_CONNECTION = 6,
    UNDO_TIME = 7,
    UNDO_GROUPED = 8,
    UNDO_UNGROUPED = 9,
};

// How a pin is found again after its node was deleted and made anew: a static pin by its id (name empty),
// a dynamic pin by its name (id 0).
struct PinIdentity {
    uint32_t pinId = 0;
    std::string pinName;
};
PinIdentity getPinIdentity(const NodePin& pin);

class UndoAction : public RefCounter {
public:
    UndoAction(int32_t kind, uint32_t itemId) : kind(kind), itemId(itemId) {}
    ~UndoAction() override = default;

    static RefPtr<UndoAction> createMarker(bool groupStart);
    // The name of the item the history maps to the action's item id; empty when there is none.
    std::string itemName() const;

    int32_t kind;
    uint32_t itemId;
    // A copy owned by the history's holding graph; the history deletes it, never the action.
    NodeItem* heldCopy = nullptr;
    bool groupStart = false;
};

class AttributeUndoAction : public UndoAction {
public:
    // Copies the item's attribute record (value and animator); an id the item lacks copies the null record.
    AttributeUndoAction(NodeItem& item, AttributeId id);
    AttributeId attributeId() const { return static_cast<AttributeId>(attribute.info().id); }

    Attribute attribute;
};

class FloatUndoAction : public UndoAction {
public:
    FloatUndoAction(int32_t kind, const NodeItem& item);

    Vec2<float> position{0, 0};  // UNDO_POSITION
    float time = 0;              // UNDO_TIME
};

class ConnectionUndoAction : public UndoAction {
public:
    explicit ConnectionUndoAction(const NodePin& pin);

    uint32_t sourceId = 0;
    PinIdentity pin;
};

struct ConnectionRecord {
    uint32_t sourceId = 0;
    uint32_t destinationId = 0;
    PinIdentity pin;
};

class DeletedNodeUndoAction : public UndoAction {
public:
    DeletedNodeUndoAction() : UndoAction(UNDO_DELETED_ITEM, 0) {}

    uint32_t ownerId = 0;
    PinIdentity owningPin;  // used when the owner was a pin
    std::vector<ConnectionRecord> connections;
};

class UngroupedUndoAction : public UndoAction {
public:
    UngroupedUndoAction() : UndoAction(UNDO_UNGROUPED, 0) {}

    std::vector<uint32_t> itemIds;
};

}  // namespace Veltra
