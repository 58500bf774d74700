// The one way an inspector editor writes a user's change: an undo transaction (discrete, or merged with the
// previous one of the same editor), the old value recorded while the history records, the typed write with the
// item's dirty flag, the evaluation that refreshes every view and tells the update observers, and the close.
// Also the multi-component reads and writes the editors need. Message thread only.
#pragma once

#include <functional>
#include <initializer_list>

#include "foundation/VectorTypes.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;
class NumericBox;

// How an edit joins the undo history: a discrete step, or merged with the previous edit of the same component
// and key made before the deadline (0: no deadline, the merge lasts until endEditMerging).
struct UndoGrouping {
    const void* mergeComponent = nullptr;
    int milliseconds = 0;
    int key = 0;
};

// The merge window of a burst of edits that are not a drag.
constexpr int kEditMergeWindowMs = 1000;

inline UndoGrouping discreteEdit() { return {}; }
inline UndoGrouping mergedEdit(const void* component, int milliseconds = kEditMergeWindowMs) {
    return {component, milliseconds, 0};
}
// No deadline while the mouse really drags the box (it moved since the press), else the merge window, so that
// step clicks and typed entries close their merge by time.
UndoGrouping boxEdit(const void* component, const NumericBox& box);

// Runs the edit: opens the transaction, records the attribute's old value, calls write on the item (or on the
// null item fallback), evaluates the item with its dependants and the update observers, closes the transaction.
void applyEdit(NodeItem* item, AttributeId attribute, const UndoGrouping& grouping,
               const std::function<void(NodeItem&)>& write);
// The same for edits of several attributes in one step: each is recorded while the history records.
void applyEdit(NodeItem* item, std::initializer_list<AttributeId> attributes, const UndoGrouping& grouping,
               const std::function<void(NodeItem&)>& write);
// Runs edits that record their own undo entries (pin writes) inside one transaction of the grouping.
void inUndoTransaction(const UndoGrouping& grouping, const std::function<void()>& edit);
// Whether the undo history records now, for the pin writes' record flag.
bool undoRecording();
// Closes the merging of the current undo step, so that the next edit opens a new one.
void endEditMerging();

// Reads of an attribute as three floats or ints (missing components 0); a missing id is reported and reads 0.
Vec3<float> readFloat3(const NodeItem& item, AttributeId attribute);
Vec3<int> readInt3(const NodeItem& item, AttributeId attribute);
// Writes that keep the typed-write contract: a missing id is reported and writes nothing; a changed value
// marks the item's attributes dirty.
void writeFloat3(NodeItem& item, AttributeId attribute, Vec3<float> value);
void writeInt3(NodeItem& item, AttributeId attribute, Vec3<int> value);
void writeInt2(NodeItem& item, AttributeId attribute, Vec2<int> value);
void writeInt4(NodeItem& item, AttributeId attribute, Vec4<int> value);

// Component i (0 to 2) of a three-component value.
template <typename T>
T& component(Vec3<T>& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
template <typename T>
T component(const Vec3<T>& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace Veltra
