// The edits that the inspector's file-backed editors (image, mesh, volume, geometry archive, scatter) share:
// the load-file edit, the reload, the import settings of the item's file resource, and the short text of the
// file an item holds. Message thread only.
#pragma once

#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class NodeItem;

// The load-file edit: asks the item for a file (its own chooser); a cancelled choice changes nothing and opens
// no transaction. Otherwise one undo step: A_PACKAGE and then A_FILENAME are each recorded, lose their
// animation and are written (recorded again while the history records), the package as "" and the file as the
// chosen full path; then the item is evaluated, which loads the file. True when a file was chosen.
bool loadFileIntoItem(NodeItem* item);

// Inside an open transaction: A_PACKAGE and A_FILENAME are recorded, lose their animation and are written as ""
// (recorded again while the history records), so that the item no longer reads from a file.
void detachItemFile(NodeItem& item);

// Asks the item to load its file again: A_RELOAD set to true, then the evaluation; no undo step.
void reloadItemFile(NodeItem* item);

// The import settings of the item's file resource in its modal dialog, on a copy of the resource's settings.
// When the dialog is confirmed with a change, the copy's attributes go into the item (no evaluation), A_RELOAD
// is set and the item is evaluated once; no undo step either way. False when nothing was applied (no resource,
// cancelled, or confirmed unchanged).
bool editItemImportSettings(NodeItem* item);

// The short text of the item's file resource: the full path of a plain file; for a file in a package, the
// package path, "::" and the file's last path token. Empty when the item holds no resource.
std::string itemFileText(const NodeItem& item);

// The same short text for graphs, which open their file themselves and hold no file resource: the resource's
// text when there is one, else that of A_FILENAME and A_PACKAGE; empty when neither names a file.
std::string graphFileText(const NodeItem& graph);

}  // namespace Veltra
