// Opening an item's script file in the Lua script editor, as a seam that the script editor installs; while none
// is installed a request does nothing. Message thread only.
#pragma once

namespace Veltra {

class NodeItem;

using NodeItemScriptEditor = void (*)(NodeItem* item);

// Installs the editor (null: none) and returns the previous one.
NodeItemScriptEditor setNodeItemScriptEditor(NodeItemScriptEditor editor);

// Opens the script editor on the item's script file; nothing without an installed editor.
void editNodeItemScript(NodeItem* item);

}  // namespace Veltra
