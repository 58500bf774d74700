// The script editor in a run with a window: the body of the "Open script editor" command and the node
// inspector's "Edit script" seam, installed with the desktop services; their removal closes the editor.
#include "app/CommandBodyTable.h"
#include "inspector/NodeItemScriptEditing.h"
#include "scripting/LuaScriptingWindow.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int32_t kScriptOpenEditorCommand = 18;

CommandBodyTable::Body editorBodyBefore;
NodeItemScriptEditor scriptEditorBefore = nullptr;

void editItemScript(NodeItem* item) { (void)scriptEditor::editNodeItemScript(item); }

void installScriptEditor() {
    editorBodyBefore = CommandBodyTable::instance().install(kScriptOpenEditorCommand, [](CommandParameters&) {
        scriptEditor::showLuaScriptEditor();
        return true;
    });
    scriptEditorBefore = setNodeItemScriptEditor(&editItemScript);
}

void removeScriptEditor() {
    scriptEditor::closeLuaScriptEditor();
    setNodeItemScriptEditor(scriptEditorBefore);
    scriptEditorBefore = nullptr;
    if (editorBodyBefore)
        CommandBodyTable::instance().install(kScriptOpenEditorCommand, std::move(editorBodyBefore));
    else
        CommandBodyTable::instance().remove(kScriptOpenEditorCommand);
    editorBodyBefore = nullptr;
}

[[maybe_unused]] const bool scriptEditorRegistered = registerDesktopServiceHooks({installScriptEditor, removeScriptEditor});

}  // namespace

}  // namespace Veltra
