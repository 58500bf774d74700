// The slot of the script editor that opens an item's script.
#include "inspector/NodeItemScriptEditing.h"

#include <atomic>

namespace Veltra {

namespace {

std::atomic<NodeItemScriptEditor> installedEditor{nullptr};

}  // namespace

NodeItemScriptEditor setNodeItemScriptEditor(NodeItemScriptEditor editor) { return installedEditor.exchange(editor); }

void editNodeItemScript(NodeItem* item) {
    if (const NodeItemScriptEditor editor = installedEditor.load()) editor(item);
}

}  // namespace Veltra
