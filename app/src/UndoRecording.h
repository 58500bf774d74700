// The undo history's recording of edits made by the application's own operations, each a no-op when no
// history is installed.
#pragma once

#include "services/AppServices.h"
#include "nodes/NodeItem.h"
#include "nodes/UndoHistory.h"

namespace Veltra::undorecording {

inline UndoHistory* undoHistory() { return AppServices::undoHistory(); }
inline void beginTransaction() {
    if (UndoHistory* history = undoHistory()) history->beginTransaction(0);
}
inline void endTransaction() {
    if (UndoHistory* history = undoHistory()) history->endTransaction(0);
}
inline void recordCreation(NodeItem* item) {
    if (UndoHistory* history = undoHistory()) history->recordItemCreation(item, 0);
}

}  // namespace Veltra::undorecording
