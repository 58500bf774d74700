// The load, reload and import-settings edits of the file-backed editors, and the file text they show.
#include "inspector/FileItemEdits.h"

#include "foundation/FileData.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

namespace {

// Records the attribute, drops its animation, records it again while the history records and writes the text.
void writeDetached(NodeItem& item, AttributeId id, const std::string& text, UndoHistory* history) {
    if (history != nullptr) history->recordAttributeChange(&item, id);
    item.setAnimator(id, RefPtr<AttributeAnimator>(), 0);
    if (history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING) history->recordAttributeChange(&item, id);
    item.setAttributeValue(id, text);
}

}  // namespace

bool loadFileIntoItem(NodeItem* item) {
    NodeItem& target = orNull(item);
    const FileName chosen = target.chooseFile("");
    if (chosen.isEmpty()) return false;
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction();
    writeDetached(target, A_PACKAGE, FileName().getFullString(), history);
    writeDetached(target, A_FILENAME, chosen.getFullString(), history);
    target.evaluate(true, true);
    if (history != nullptr) history->endTransaction();
    return true;
}

void detachItemFile(NodeItem& item) {
    UndoHistory* history = AppServices::undoHistory();
    writeDetached(item, A_PACKAGE, std::string(), history);
    writeDetached(item, A_FILENAME, std::string(), history);
}

void reloadItemFile(NodeItem* item) {
    NodeItem& target = orNull(item);
    target.setAttributeValue(A_RELOAD, true);
    target.evaluate(true, true);
}

bool editItemImportSettings(NodeItem* item) {
    NodeItem& target = orNull(item);
    const FileDataRef<> resource = target.fileData();
    if (!resource || resource->settings() == nullptr) return false;
    AttributeSet copy(*resource->settings());
    // Every changed flag goes, also those the resource's own set left behind while its dirty flag was clear.
    copy.markDirty(true);
    copy.clearChangedFlags();
    if (!resource->showImportSettings(&copy) || !copy.dirty()) return false;
    target.copyAttributesFrom(copy, 0);
    target.setAttributeValue(A_RELOAD, true);
    target.evaluate(true, true);
    return true;
}

std::string itemFileText(const NodeItem& item) {
    const FileDataRef<> resource = item.fileData();
    return resource ? resource->name().toString(true) : std::string();
}

std::string graphFileText(const NodeItem& graph) {
    if (graph.fileData()) return itemFileText(graph);
    const PackagedFileName name(FileName(graph.getAttributeValue<std::string>(A_FILENAME)),
                                FileName(graph.getAttributeValue<std::string>(A_PACKAGE)));
    return name.file.isEmpty() ? std::string() : name.toString(true);
}

}  // namespace Veltra
