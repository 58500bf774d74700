// The shared edit transaction of the inspector's editors and their multi-component attribute access.
#include "inspector/EditTransaction.h"

#include "app/ApplicationUndoHistory.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "widgets/NumericBox.h"

namespace Veltra {

// Wraps the inspector's writes to node attributes in undo transactions and gives access to
// multi-component attributes. An editor picks an UndoGrouping and calls applyEdit with a function
// that does the write, often through one of the write helpers below. applyEdit opens the
// transaction, records the attributes, writes, evaluates the node and closes the transaction, in
// that order. Without an undo history the write and the evaluation still take place.
UndoGrouping boxEdit(const void* component, const NumericBox& box) {
    return mergedEdit(component, box.isMouseDragging() ? 0 : kEditMergeWindowMs);
}

namespace {

void beginEdit(UndoHistory& history, const UndoGrouping& grouping) {
    auto* application = dynamic_cast<ApplicationUndoHistory*>(&history);
    // Merging needs both a component to group by and an ApplicationUndoHistory; otherwise the edit
    // gets a plain transaction.
    if (grouping.mergeComponent != nullptr && application != nullptr)
        application->beginMergedTransaction(grouping.mergeComponent, grouping.milliseconds, grouping.key);
    else
        history.beginTransaction();
}

}  // namespace

void applyEdit(NodeItem* item, AttributeId attribute, const UndoGrouping& grouping,
               const std::function<void(NodeItem&)>& write) {
    // The braces select the initializer_list overload, which C++ prefers here; passing the bare
    // attribute would make this function call itself without end.
    applyEdit(item, {attribute}, grouping, write);
}

void applyEdit(NodeItem* item, std::initializer_list<AttributeId> attributes, const UndoGrouping& grouping,
               const std::function<void(NodeItem&)>& write) {
    NodeItem& target = orNull(item);
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) {
        beginEdit(*history, grouping);
        // Recording comes before the write, while the attributes still hold their old values.
        if (history->recordingMode() == UNDO_MODE_RECORDING)
            for (AttributeId attribute : attributes) history->recordAttributeChange(&target, attribute);
    }
    write(target);
    // Evaluated before the transaction ends, so that whatever this records belongs to the same
    // undo step.
    target.evaluate(true, true);
    if (history != nullptr) history->endTransaction();
}

// Unlike applyEdit, this records no attributes and evaluates no node; the edit function has to do
// both where needed.
void inUndoTransaction(const UndoGrouping& grouping, const std::function<void()>& edit) {
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) beginEdit(*history, grouping);
    edit();
    if (history != nullptr) history->endTransaction();
}

bool undoRecording() {
    const UndoHistory* history = AppServices::undoHistory();
    return history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING;
}

void endEditMerging() {
    // Does nothing when there is no history or it is of another type.
    if (auto* history = dynamic_cast<ApplicationUndoHistory*>(AppServices::undoHistory())) history->endMerging();
}

Vec3<float> readFloat3(const NodeItem& item, AttributeId attribute) {
    return item.attributes().attribute(attribute).getFloat3();
}

Vec3<int> readInt3(const NodeItem& item, AttributeId attribute) {
    return item.attributes().attribute(attribute).getInt3();
}

namespace {

template <typename Write>
void writeAttribute(NodeItem& item, AttributeId id, Write write) {
    Attribute& attribute = item.attributes().attribute(id);
    // The null attribute is one shared object, so a write to it would show up wherever a lookup
    // returns it.
    if (&attribute == &nullAttribute) return;
    write(attribute);
    // changed() is read after the write, so markDirty gets the state this write left behind.
    item.attributes().markDirty(attribute.changed());
}

}  // namespace

void writeFloat3(NodeItem& item, AttributeId attribute, Vec3<float> value) {
    writeAttribute(item, attribute, [value](Attribute& a) { a.setFloat3(value); });
}

void writeInt3(NodeItem& item, AttributeId attribute, Vec3<int> value) {
    writeAttribute(item, attribute, [value](Attribute& a) { a.setInt3(value); });
}

void writeInt2(NodeItem& item, AttributeId attribute, Vec2<int> value) {
    writeAttribute(item, attribute, [value](Attribute& a) { a.setInt2(value); });
}

void writeInt4(NodeItem& item, AttributeId attribute, Vec4<int> value) {
    writeAttribute(item, attribute, [value](Attribute& a) { a.setInt4(value); });
}

}  // namespace Veltra
